#include "console/headless_display.h"

#include <chrono>
#include <string>
#include <thread>

namespace skerrow {

void HeadlessDisplay::Notify(std::string_view message) {
  std::string line = "skerrow: ";
  line.append(message);
  line += '\n';
  messages_.Write(line.data(), line.size());
}

void SilentSpeaker::Delay(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace skerrow
