/*
 * Gives speakers a default pause, which blocks the calling thread.
 */
#include "platform/speaker.h"

#include <chrono>
#include <thread>

namespace skerrow {

void Speaker::Delay(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace skerrow
