#include "console/message_line.h"

#include <new>

namespace skerrow {
namespace {

constexpr unsigned char kDelete = 127;
constexpr unsigned char kUtf8C1Lead = 0xc2;  // U+0080 to U+009F are 0xc2 0x80 to 0xc2 0x9f

bool IsC1Continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0x9f; }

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
// they stand and each escape on its own.
template <class Emit>
void EmitEscaped(std::string_view text, bool terminal, Emit emit) {
  std::size_t plain = 0;
  char escape[4];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = terminal && byte == kUtf8C1Lead && i + 1 < text.size() &&
                    IsC1Continuation(static_cast<unsigned char>(text[i + 1]));
    if (byte >= 32 && byte != kDelete && !c1) continue;
    emit(text.substr(plain, i - plain));
    emit(std::string_view(escape, EscapeByte(byte, escape)));
    if (c1) emit(std::string_view(escape, EscapeByte(static_cast<unsigned char>(text[++i]), escape)));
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

void MessageLines::Write(std::string_view message) {
  try {
    const std::string line = "skerrow: " + EscapeControls(message, terminal_) + "\n";
    sink_.Write(line.data(), line.size());
  } catch (const std::bad_alloc&) {
    // Out of memory, the line still goes out, in pieces.
    sink_.Write("skerrow: ", 9);
    EmitEscaped(message, terminal_,
                [&](std::string_view piece) { sink_.Write(piece.data(), piece.size()); });
    sink_.Write("\n", 1);
  }
}

void MessageLines::WriteHint(std::string_view line) {
  sink_.Write(line.data(), line.size());
  sink_.Write("\n", 1);
}

}  // namespace skerrow
