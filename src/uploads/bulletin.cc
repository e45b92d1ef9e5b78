#include "uploads/bulletin.h"

#include <array>
#include <string_view>

#include "uploads/row_texts.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

constexpr std::uint8_t kTitle = 0x0D;      // light magenta
constexpr std::uint8_t kSeparator = 0x04;  // red
constexpr std::uint8_t kFileName = 0x0E;   // yellow
constexpr std::uint8_t kLabel = 0x0C;      // light red
constexpr std::uint8_t kValue = 0x0F;      // white

// Adds pieces and lines, and knows the colour the last piece left on.
class LineBuilder {
 public:
  void Add(std::uint8_t attribute, PieceSource source, std::string text) {
    line_.pieces.push_back({attribute, source, std::move(text)});
    current_ = attribute;
  }
  // A text from the log: as the row shows it, and as the log holds it, for JSON.
  void AddLogged(std::uint8_t attribute, PieceSource source, std::string shown,
                 std::string_view logged, TextCode code) {
    Add(attribute, source, std::move(shown));
    line_.pieces.back().logged = std::string(logged);
    line_.pieces.back().code = code;
  }
  // Text in whatever colour is on: the BBS's format sets none for it.
  void AddInCurrentColour(std::string text) {
    Add(current_, PieceSource::kProgram, std::move(text));
  }
  void EndLine(bool console_line_end) {
    line_.console_line_end = console_line_end;
    bulletin_.lines.push_back(std::move(line_));
    line_ = {};
  }
  void HoldsUpload() { line_.holds_upload = true; }
  Bulletin Finish() && { return std::move(bulletin_); }

 private:
  Bulletin bulletin_;
  BulletinLine line_;
  std::uint8_t current_ = kTitle;
};

}  // namespace

Bulletin BuildBulletin(const char* BBSname, const UploadList& list) {
  LineBuilder out;
  out.Add(kTitle, PieceSource::kProgram, std::string(22, ' '));
  out.Add(kTitle, PieceSource::kBbsName, BBSname);
  // The rest of the title is in the colour the name's own "@X" codes leave on, as on the BBS.
  out.Add(ColourAfterSysopCodes(BBSname, kTitle), PieceSource::kProgram, " last 15 Uploads!");
  out.EndLine(true);

  out.Add(kSeparator, PieceSource::kProgram,
          "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  out.EndLine(true);
  out.EndLine(false);

  const int uploads = list.Kept();
  const std::array<RowTexts, UploadList::kPlaces> rows = RowsOf(list);
  for (int c = UploadList::kPlaces - 1; c >= 0; --c) {
    // After Organize the uploads fill the first rows, the placeholders the rest.
    if (UploadList::kPlaces - 1 - c < uploads) out.HoldsUpload();
    const RowTexts& row = rows[static_cast<std::size_t>(c)];
    const TextCode code = list[c].code;
    out.AddInCurrentColour("    ");
    out.AddLogged(kFileName, PieceSource::kFileName, row.file, list[c].FileName, code);
    out.Add(kFileName, PieceSource::kProgram, "      ");
    out.Add(kLabel, PieceSource::kProgram, "U/Led by: ");
    out.AddLogged(kValue, PieceSource::kUploader, row.uploader, list[c].Uploader, code);
    out.Add(kLabel, PieceSource::kProgram, "on ");
    out.AddLogged(kValue, PieceSource::kDate, row.date, list[c].Date, code);
    out.Add(kValue, PieceSource::kProgram, ".");
    out.EndLine(true);
  }

  out.EndLine(false);
  out.AddInCurrentColour("\xf0");
  out.EndLine(false);
  return std::move(out).Finish();
}

}  // namespace skerrow
