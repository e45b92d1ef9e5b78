// The process's own terminal, where the progress screen is drawn.
#pragma once

#include <memory>
#include <string_view>

#include "text/byte_stream.h"

namespace skerrow {

/// How many cells a terminal shows; 0 where it cannot tell.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

/// A terminal that can place the cursor. Each write goes out whole, even when an interrupt
/// comes in the middle of it.
class Terminal : public ByteSink {
 public:
  /// Its size when asked; a run is short, so a later resize may go unnoticed.
  virtual TerminalSize Size() const = 0;
  /// Bytes that hand the terminal back as the run found it; they are written also when the
  /// run is interrupted.
  virtual void SetRestore(std::string_view bytes) = 0;
  /// Writes `bytes`, after which `redraw`, the bytes that draw the whole screen as it is shown
  /// then, is what the terminal gets when the run goes on in the foreground after a stop
  /// (Ctrl-Z), before which the restore bytes handed it back. Both in one step that no stop
  /// comes between, so that what is drawn again is what was shown. A terminal without job
  /// control only writes.
  virtual bool Draw(std::string_view bytes, std::string_view /*redraw*/) {
    return Write(bytes.data(), bytes.size());
  }
  /// True once after the terminal missed what the run drew or could not be drawn again (the run
  /// went on in the background): the next drawing must be whole.
  virtual bool TakeScreenLost() { return false; }
};

/// True when a terminal of type `term` (the TERM setting, or null) can place the cursor.
bool CanPlaceCursor(const char* term);

/// The process's terminal (on POSIX /dev/tty, whatever standard output is), or null when the
/// run has none, or one that cannot place the cursor.
std::unique_ptr<Terminal> OpenTerminal();

/// Standard output where it needs more than bytes to show text of UTF-8 and colour sequences
/// right: on Windows, a console, which then takes them through its own calls (UTF-16
/// characters, console attributes) whatever its code page. Null where the bytes can go as they
/// are: a terminal of POSIX, a file or a pipe.
std::unique_ptr<ByteSink> OpenConsoleText();

}  // namespace skerrow
