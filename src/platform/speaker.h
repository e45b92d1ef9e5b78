// The PC speaker's tones and the pauses between them.
#pragma once

#include <memory>

namespace skerrow {

/// A speaker: tones and pauses. No sound failure is ever an error.
class Speaker {
 public:
  virtual ~Speaker() = default;
  /// A continuous tone of `hertz` until NoSound(); a later call changes the pitch.
  virtual void Sound(unsigned hertz) = 0;
  /// Stops the tone.
  virtual void NoSound() = 0;
  /// Waits `milliseconds`; a tone keeps sounding.
  virtual void Delay(unsigned milliseconds);
};

/// A speaker that makes no sound but keeps the pauses.
class SilentSpeaker final : public Speaker {
 public:
  void Sound(unsigned) override {}
  void NoSound() override {}
};

/// The machine's PC speaker where the system offers one that works, otherwise a silent one.
std::unique_ptr<Speaker> OpenSpeaker();

}  // namespace skerrow
