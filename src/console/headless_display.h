// The display of a run that nobody watches: cron, a BBS event, a pipe.
#pragma once

#include "console/display.h"
#include "console/message_line.h"

namespace skerrow {

/// Shows nothing; passes the screen's messages on to `messages` (standard error), one line
/// each, so that an unattended run still reports them. A quiet one passes on errors only.
class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(MessageLines& messages, bool quiet) : messages_(messages), quiet_(quiet) {}
  void Show(const Screen&) override {}
  void Bell() override {}
  void Notify(MessageKind kind, std::string_view message) override;
  void Finish() override {}

 private:
  MessageLines& messages_;
  bool quiet_;
};

}  // namespace skerrow
