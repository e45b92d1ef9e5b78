/*
 * Finds a way to sound tones on Linux and wraps it as a Speaker. OpenSpeaker() first tries input
 * devices that report tone support, then KIOCSOUND on the controlling terminal, and falls back to
 * silence. The speaker it returns owns the descriptor, and on destruction stops the tone before
 * closing it.
 */
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/speaker.h"

namespace skerrow {
namespace {

// The speaker as an input device that takes sound events (the pcspkr driver).
class EventSpeaker final : public Speaker {
 public:
  explicit EventSpeaker(int fd) : fd_(fd) {}
  ~EventSpeaker() override {
    NoSound();
    close(fd_);
  }
  void Sound(unsigned hertz) override { Send(static_cast<int>(hertz)); }
  void NoSound() override { Send(0); }

 private:
  void Send(int value) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = value;
    [[maybe_unused]] const ssize_t written = write(fd_, &event, sizeof event);
  }
  int fd_;
};

// The speaker through the virtual console's KIOCSOUND.
class ConsoleSpeaker final : public Speaker {
 public:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  ~ConsoleSpeaker() override {
    NoSound();
    close(fd_);
  }
  // KIOCSOUND takes a divisor of the timer's clock, not a pitch: 440 gives 1193180 / 440 = 2711.
  // `hertz` must not be 0.
  void Sound(unsigned hertz) override { Tone(kTimerHertz / hertz); }
  void NoSound() override { Tone(0); }

 private:
  static constexpr unsigned kTimerHertz = 1'193'180;
  void Tone(unsigned long divisor) { ioctl(fd_, KIOCSOUND, divisor); }
  int fd_;
};

bool TakesTones(int fd) {
  unsigned long sounds = 0;
  if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) < 0) return false;
  // The mask has one bit for each sound code, so the code is a shift, not a mask itself.
  return (sounds & (1UL << SND_TONE)) != 0;
}

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() {
  for (int i = 0; i < 32; ++i) {
    const std::string path = "/dev/input/event" + std::to_string(i);
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (TakesTones(fd)) return std::make_unique<EventSpeaker>(fd);
    close(fd);
  }
  const int console = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (console >= 0) {
    // A divisor of 0 means no tone, so support is tested without a sound; a terminal emulator
    // refuses the call.
    if (ioctl(console, KIOCSOUND, 0) == 0) return std::make_unique<ConsoleSpeaker>(console);
    close(console);
  }
  return std::make_unique<SilentSpeaker>();
}

}  // namespace skerrow
