#include "text/text_writer.h"

namespace skerrow {

void TextWriter::Put(char c) {
  if (c == '\n') Store('\r');
  Store(c);
}

void TextWriter::Write(std::string_view text) {
  for (const char c : text) Put(c);
}

void TextWriter::Drain() {
  if (!failed_ && used_ != 0 && !sink_.Write(buffer_, used_)) {
    failed_ = true;
    error_ = sink_.Error();
  }
  used_ = 0;
}

bool TextWriter::Flush() {
  Drain();
  return !failed_;
}

}  // namespace skerrow
