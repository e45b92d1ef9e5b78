// The display behind the console: what shows the screen model to a person.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace skerrow {

/// What a message of the screen is: an error that ends the run, or a warning that does not.
enum class MessageKind { kError, kWarning };

/// Shows the screen model to a person, or stands in where nobody watches.
class Display {
 public:
  virtual ~Display() = default;
  /// Brings what is shown up to date with `screen`.
  virtual void Show(const Screen& screen) = 0;
  /// Sounds the console bell once.
  virtual void Bell() = 0;
  /// A message the screen shows, as one line; a display that nobody sees passes it on.
  virtual void Notify(MessageKind kind, std::string_view message) = 0;
  /// Hands the terminal back as the run found it, with its cursor where the model's is;
  /// nothing is shown after this.
  virtual void Finish() = 0;
};

}  // namespace skerrow
