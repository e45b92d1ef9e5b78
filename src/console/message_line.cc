#include "console/message_line.h"

#include <new>

namespace skerrow {
namespace {

constexpr unsigned char kDelete = 127;
constexpr unsigned char kUtf8C1Lead = 0xc2;  // U+0080 to U+009F are 0xc2 0x80 to 0xc2 0x9f

bool IsC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9f; }

// The length of the well-formed UTF-8 sequence of two to four bytes at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) -> unsigned char {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  const auto continues = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xbf) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned char lead = byte(0);
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const bool second = lead == 0xe0   ? continues(1, 0xa0)
                        : lead == 0xed ? continues(1, 0x80, 0x9f)
                                       : continues(1);
    return second && continues(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const bool second = lead == 0xf0   ? continues(1, 0x90)
                        : lead == 0xf4 ? continues(1, 0x80, 0x8f)
                                       : continues(1);
    return second && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

// The escape of one byte, in `out` (room for 4); returns its length.
std::size_t EscapeByte(unsigned char byte, char* out) {
  static constexpr char kNamed[] = "abtnvfr";  // bytes 7 to 13
  out[0] = '\\';
  if (byte >= 7 && byte <= 13) {
    out[1] = kNamed[byte - 7];
    return 2;
  }
  out[1] = static_cast<char>('0' + (byte >> 6));
  out[2] = static_cast<char>('0' + ((byte >> 3) & 7));
  out[3] = static_cast<char>('0' + (byte & 7));
  return 4;
}

// Hands `emit` the escaped text piece by piece, without allocating: runs of plain bytes as
// they stand and each escape on its own. For a terminal, a byte of 128 to 159 that no
// well-formed UTF-8 sequence holds is a C1 control of its own (155 is CSI) and is escaped, as
// is a C1 control written in UTF-8.
template <class Emit>
void EmitEscaped(std::string_view text, bool terminal, Emit emit) {
  std::size_t plain = 0;
  char escape[4];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t escaped = 0;  // bytes to escape from here
    if (byte < 32 || byte == kDelete) {
      escaped = 1;
    } else if (terminal && byte >= 0x80) {
      const std::size_t sequence = Utf8Length(text, i);
      if (sequence == 2 && byte == kUtf8C1Lead && IsC1(static_cast<unsigned char>(text[i + 1]))) {
        escaped = 2;
      } else if (sequence == 0 && IsC1(byte)) {
        escaped = 1;
      } else if (sequence > 1) {
        i += sequence - 1;  // a character of its own
      }
    }
    if (escaped == 0) continue;
    emit(text.substr(plain, i - plain));
    for (std::size_t k = 0; k < escaped; ++k) {
      emit(std::string_view(escape, EscapeByte(static_cast<unsigned char>(text[i + k]), escape)));
    }
    i += escaped - 1;
    plain = i + 1;
  }
  emit(text.substr(plain));
}

}  // namespace

std::string EscapeControls(std::string_view text, bool terminal) {
  std::string out;
  out.reserve(text.size());
  EmitEscaped(text, terminal, [&](std::string_view piece) { out.append(piece); });
  return out;
}

bool MessageLines::Write(std::string_view message) {
  try {
    const std::string line = "skerrow: " + EscapeControls(message, terminal_) + "\n";
    return sink_.Write(line.data(), line.size());
  } catch (const std::bad_alloc&) {
    // Out of memory, the line still goes out, in pieces.
    bool written = sink_.Write("skerrow: ", 9);
    EmitEscaped(message, terminal_, [&](std::string_view piece) {
      written = sink_.Write(piece.data(), piece.size()) && written;
    });
    return sink_.Write("\n", 1) && written;
  }
}

void MessageLines::WriteHint(std::string_view line) {
  sink_.Write(line.data(), line.size());
  sink_.Write("\n", 1);
}

}  // namespace skerrow
