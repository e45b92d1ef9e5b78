// The program's own one-line messages on standard error: "skerrow: message".
#pragma once

#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace skerrow {

/// `text` with every byte that a terminal takes as a control shown escaped, the way GNU tools
/// show such file names: the C0 controls and DEL as `\a`, `\b`, `\t`, `\n`, `\v`, `\f`, `\r` or
/// three octal digits (`\033`). With `terminal`, also the C1 controls: the two bytes of one in
/// UTF-8 (194 and 128 to 159: `\302\233`), and a byte of 128 to 159 outside any well-formed
/// UTF-8 sequence (`\233`, CSI to an 8-bit terminal); a file keeps them, as they may be code
/// page 437 letters.
std::string EscapeControls(std::string_view text, bool terminal);

/// Where the messages go: each one line, never an escape sequence, whatever a path holds.
class MessageLines {
 public:
  /// `terminal`: whether `sink` is a terminal.
  MessageLines(ByteSink& sink, bool terminal) : sink_(sink), terminal_(terminal) {}
  /// Writes "skerrow: " and `message`, escaped, and a line end; false when the sink failed.
  bool Write(std::string_view message);
  /// Writes a line of the program's own as it stands, without the prefix: "Try ...".
  void WriteHint(std::string_view line);

 private:
  ByteSink& sink_;
  bool terminal_;
};

}  // namespace skerrow
