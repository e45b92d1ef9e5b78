// A text file that is code page 437, unless it says it is UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "text/byte_stream.h"

namespace skerrow {

/// The bytes of `inner` as code page 437: as they stand, the way DOS wrote them; or, where they
/// start with UTF-8's byte-order mark (as Notepad saves a file), decoded from UTF-8 and written
/// in code page 437, the mark left out: ASCII as it is, each character of code page 437's upper
/// half as its byte, and '?' for a character that code page 437 lacks or a byte that is no
/// UTF-8.
class MarkedUtf8Source final : public ByteSource {
 public:
  explicit MarkedUtf8Source(ByteSource& inner) : inner_(inner) {}
  long Read(char* buffer, std::size_t capacity) override;
  std::string Error() const override { return inner_.Error(); }

 private:
  // Reads more of `inner_` behind what `pending_` holds; false at its end, or on an error
  // (then `failed_`).
  bool ReadMore();

  ByteSource& inner_;
  std::string pending_;  // read from `inner_`, not handed on yet
  enum class Encoding { kNotKnownYet, kCp437, kUtf8 } encoding_ = Encoding::kNotKnownYet;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace skerrow
