#include "uploads/bulletin_format.h"

#include <cstdint>

#include "uploads/display_codes.h"

namespace skerrow {
namespace {

constexpr char kControlShown = '?';
constexpr std::string_view kReset = "\x1b[0m";

// The SGR sequence that sets `attribute` in full, as ANSI.SYS takes it.
std::string FullSgr(std::uint8_t attribute) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  std::string sgr = "\x1b[0";
  if (foreground >= 8) sgr += ";1";
  if ((attribute & 128) != 0) sgr += ";5";
  sgr += ";" + std::to_string(30 + kAnsiColourOfDos[foreground & 7]);
  sgr += ";" + std::to_string(40 + kAnsiColourOfDos[background]);
  return sgr + "m";
}

// Collects the bulletin's pieces in one format.
class FormatWriter {
 public:
  explicit FormatWriter(BulletinFormat format) : format_(format) {}
  void Colour(std::uint8_t attribute) {
    if (format_ == BulletinFormat::kAnsi) out_ += FullSgr(attribute);
  }
  void Text(std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      const bool control = (byte < 32 && c != '\r' && c != '\n') || byte == 127;
      out_ += control ? kControlShown : c;
    }
  }
  std::string Finish() && {
    if (format_ == BulletinFormat::kAnsi) {
      const std::size_t last_line_end = out_.ends_with("\r\n") ? out_.size() - 2 : out_.size();
      out_.insert(last_line_end, kReset);
    }
    return std::move(out_);
  }

 private:
  BulletinFormat format_;
  std::string out_;
};

}  // namespace

std::string FormatBulletin(std::string_view codes, BulletinFormat format) {
  if (format == BulletinFormat::kCodes) return std::string(codes);
  FormatWriter writer(format);
  ReadDisplayCodes(codes, writer);
  return std::move(writer).Finish();
}

}  // namespace skerrow
