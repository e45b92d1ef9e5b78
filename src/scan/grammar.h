// The callers log's grammar: every letter, mark and length the scan's rules are made of, in one
// place. The scan (token_search.h, caller_record.h, upload_record.h) uses these names only.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_buffer.h"
#include "uploads/upload_record.h"

namespace skerrow::grammar {

/// The token loop reads the log as words of at most this many characters.
inline constexpr std::size_t kTokenWidth = 9;

/// A token whose first character is this begins a caller record.
inline constexpr char kCallerMark = '*';
/// A token whose first characters are these begins an upload record.
inline constexpr std::string_view kUploadMark = "Uploaded";
static_assert(kUploadMark.size() <= kTokenWidth);

/// A caller record's name words end at a word that begins with this letter; two words and the
/// date word follow it.
inline constexpr char kEndWordLetter = 'l';
inline constexpr int kWordsBetweenEndWordAndDate = 2;

/// An upload record's marker search ends at one of these: a bad upload, or a good one whose
/// file name follows (after one character that is dropped).
inline constexpr char kBadMark = 'b';
inline constexpr char kGoodMark = ':';
/// The file name's stem ends with this (stored); the extension with it (not stored) or with a
/// blank, which takes the place of the character stored last.
inline constexpr char kNameDot = '.';
inline constexpr char kNameBlank = ' ';

/// What a record keeps, each without its NUL: the bulletin's short fields.
inline constexpr std::size_t kFileNameLength = fields::kCallersFileNameLength;  // 8, '.', 3
inline constexpr std::size_t kNameLength = fields::kCallersUploaderLength;      // with blanks
inline constexpr std::size_t kDateLength = fields::kDateLength;                 // "12/21/26"

/// The stream's own bytes: a CR is dropped, a Ctrl-Z ends the log.
inline constexpr char kCarriageReturn = TextBuffer::kCarriageReturn;
inline constexpr char kCtrlZ = TextBuffer::kCtrlZ;

/// White space of the formatted reads, which parts words: 9 to 12 and 32 (13, the CR, never
/// reaches them).
inline constexpr char kFirstControlSpace = '\t';
inline constexpr char kLastControlSpace = '\f';
inline constexpr char kSpace = ' ';

/// True for a byte of that white space.
constexpr bool IsWhite(int c) {
  return c == kSpace || (c >= kFirstControlSpace && c <= kLastControlSpace);
}

}  // namespace skerrow::grammar
