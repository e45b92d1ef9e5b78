// The two devices behind the console: the display that shows the screen, and the speaker.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace skerrow {

/// Shows the screen model to a person, or stands in where nobody watches.
class Display {
 public:
  virtual ~Display() = default;
  /// Brings what is shown up to date with `screen`.
  virtual void Show(const Screen& screen) = 0;
  /// Sounds the console bell once.
  virtual void Bell() = 0;
  /// A message the screen shows, as one line; a display that nobody sees passes it on.
  virtual void Notify(std::string_view message) = 0;
  /// Hands the terminal back as the run found it, with its cursor where the model's is;
  /// nothing is shown after this.
  virtual void Finish() = 0;
};

/// The PC speaker's tones and the pauses between them.
class Speaker {
 public:
  virtual ~Speaker() = default;
  /// A continuous tone of `hertz` until NoSound(); a later call changes the pitch.
  virtual void Sound(unsigned hertz) = 0;
  /// Stops the tone.
  virtual void NoSound() = 0;
  /// Waits `milliseconds`; a tone keeps sounding.
  virtual void Delay(unsigned milliseconds) = 0;
};

}  // namespace skerrow
