// How a small text file, a configuration, is written: as DOS wrote it, or as editors of today
// save it.
#pragma once

#include <string_view>

namespace skerrow {

enum class TextEncoding { kCp437, kUtf8, kUtf16 };

/// The encoding of `text`, a whole file: UTF-16 where it starts with a UTF-16 byte-order mark
/// (Notepad's "Unicode"); UTF-8 where it starts with UTF-8's mark, or where all of it is
/// well-formed UTF-8 and it holds at least one character beyond ASCII (an editor's "UTF-8"
/// without the mark); code page 437 otherwise, as DOS wrote it. A file of code page 437 bytes
/// that happen to make well-formed UTF-8 is rare: its letters above 127 would have to come in
/// exactly the pairs and triples that UTF-8 makes.
TextEncoding EncodingOf(std::string_view text);

/// `text` without UTF-8's byte-order mark at its start, where it has one.
std::string_view WithoutUtf8Mark(std::string_view text);

/// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong form, no
/// surrogate, nothing past U+10FFFF), or 0 where none starts there.
std::size_t WellFormedUtf8Length(std::string_view text);

}  // namespace skerrow
