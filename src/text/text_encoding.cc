/*
 * Tells a text's encoding from its opening mark or, without one, by walking it as strict UTF-8.
 * The first sequence that is not well-formed ends the walk and settles on code page 437. Plain
 * ASCII passes the walk but is reported as code page 437 too, since nothing in it points to UTF-8.
 */
#include "text/text_encoding.h"

namespace skerrow {
namespace {

constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";

bool StartsWithUtf16Mark(std::string_view text) {
  return text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff");
}

}  // namespace

std::size_t WellFormedUtf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range depends on the lead: e0 80 80 is turned down because 80 is below
  // a0, and ed a0 80, which would be U+D800, because a0 is above 9f.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) second_low = 0xa0;   // no overlong form
    if (lead == 0xed) second_high = 0x9f;  // no surrogate
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) second_low = 0x90;   // no overlong form
    if (lead == 0xf4) second_high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so byte(1) is not read beyond the text.
  if (text.size() < length || byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  return length;
}

TextEncoding EncodingOf(std::string_view text) {
  if (StartsWithUtf16Mark(text)) return TextEncoding::kUtf16;
  if (text.starts_with(kUtf8Mark)) return TextEncoding::kUtf8;
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = WellFormedUtf8Length(text.substr(at));
    if (length == 0) return TextEncoding::kCp437;
    beyond_ascii = beyond_ascii || length > 1;
    at += length;
  }
  return beyond_ascii ? TextEncoding::kUtf8 : TextEncoding::kCp437;
}

std::string_view WithoutUtf8Mark(std::string_view text) {
  return text.starts_with(kUtf8Mark) ? text.substr(kUtf8Mark.size()) : text;
}

}  // namespace skerrow
