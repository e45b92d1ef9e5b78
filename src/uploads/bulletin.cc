#include "uploads/bulletin.h"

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
  for (int c = UploadList::kPlaces - 1; c >= 0; --c) {
    // After Organize the uploads fill the first rows, the placeholders the rest.
    if (UploadList::kPlaces - 1 - c < uploads) out.HoldsUpload();
    out.AddInCurrentColour("    ");
    out.Add(kFileName, PieceSource::kFileName, list[c].FileName);
    out.Add(kFileName, PieceSource::kProgram, "      ");
    out.Add(kLabel, PieceSource::kProgram, "U/Led by: ");
    out.Add(kValue, PieceSource::kUploader, list[c].Uploader);
    out.Add(kLabel, PieceSource::kProgram, "on ");
    out.Add(kValue, PieceSource::kDate, list[c].Date);
    out.Add(kValue, PieceSource::kProgram, ".");
    out.EndLine(true);
  }

  out.EndLine(false);
  out.AddInCurrentColour("\xf0");
  out.EndLine(false);
  return std::move(out).Finish();
}

}  // namespace skerrow
