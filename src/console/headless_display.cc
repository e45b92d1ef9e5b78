#include "console/headless_display.h"

#include <string>

namespace skerrow {

void WriteMessageLine(ByteSink& sink, std::string_view message) {
  std::string line = "skerrow: ";
  line.append(message);
  line += '\n';
  sink.Write(line.data(), line.size());
}

void HeadlessDisplay::Notify(MessageKind kind, std::string_view message) {
  if (quiet_ && kind == MessageKind::kWarning) return;
  WriteMessageLine(messages_, message);
}

}  // namespace skerrow
