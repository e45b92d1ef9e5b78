#include "console/headless_display.h"

#include <string>

namespace skerrow {

void HeadlessDisplay::Notify(std::string_view message) {
  std::string line = "skerrow: ";
  line.append(message);
  line += '\n';
  messages_.Write(line.data(), line.size());
}

}  // namespace skerrow
