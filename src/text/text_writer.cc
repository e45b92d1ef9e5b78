/*
 * Expands line ends into a fixed buffer, which goes to the sink when full or on Flush().
 */
#include "text/text_writer.h"

namespace skerrow {

void TextWriter::Write(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') Store('\r');
    Store(c);
  }
}

void TextWriter::Drain() {
  if (!failed_ && used_ != 0 && !sink_.Write(buffer_, used_)) {
    failed_ = true;
    error_ = sink_.Error();
  }
  // Emptied after a failure too, so that Store() has room again.
  used_ = 0;
}

bool TextWriter::Flush() {
  Drain();
  return !failed_;
}

}  // namespace skerrow
