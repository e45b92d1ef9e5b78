#include "console/headless_display.h"

#include <new>
#include <string>

namespace skerrow {

void WriteMessageLine(ByteSink& sink, std::string_view message) {
  try {
    std::string line = "skerrow: ";
    line.append(message);
    line += '\n';
    sink.Write(line.data(), line.size());
  } catch (const std::bad_alloc&) {
    // Out of memory, the line still goes out, in pieces.
    sink.Write("skerrow: ", 9);
    sink.Write(message.data(), message.size());
    sink.Write("\n", 1);
  }
}

void HeadlessDisplay::Notify(MessageKind kind, std::string_view message) {
  if (quiet_ && kind == MessageKind::kWarning) return;
  WriteMessageLine(messages_, message);
}

}  // namespace skerrow
