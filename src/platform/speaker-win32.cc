#include <windows.h>

#include "platform/speaker.h"

namespace skerrow {
namespace {

// Beep() sounds a tone for a given time and returns after it, so a tone is started by Sound()
// and played out by the Delay() that follows it.
class BeepSpeaker final : public Speaker {
 public:
  void Sound(unsigned hertz) override { hertz_ = hertz > 32767 ? 32767 : hertz; }
  void NoSound() override { hertz_ = 0; }
  void Delay(unsigned milliseconds) override {
    if (hertz_ == 0 || !Beep(hertz_, milliseconds)) Sleep(milliseconds);
  }

 private:
  DWORD hertz_ = 0;
};

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<BeepSpeaker>(); }

}  // namespace skerrow
