// The display of a run that nobody watches: cron, a BBS event, a pipe.
#pragma once

#include "console/display.h"
#include "text/byte_stream.h"

namespace skerrow {

/// Writes `message` to `sink` as one line of the program's own: "skerrow: message".
void WriteMessageLine(ByteSink& sink, std::string_view message);

/// Shows nothing; passes the screen's messages on to `messages` (standard error), one line
/// each, so that an unattended run still reports them. A quiet one passes on errors only.
class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(ByteSink& messages, bool quiet) : messages_(messages), quiet_(quiet) {}
  void Show(const Screen&) override {}
  void Bell() override {}
  void Notify(MessageKind kind, std::string_view message) override;
  void Finish() override {}

 private:
  ByteSink& messages_;
  bool quiet_;
};

}  // namespace skerrow
