#include "uploads/bulletin_layout.h"

#include <string_view>

#include "uploads/row_texts.h"
#include "uploads/sysop_colours.h"

namespace skerrow {
namespace {

constexpr TextStyle kTitle{0x0D};      // light magenta
constexpr TextStyle kSeparator{0x04};  // red
constexpr TextStyle kFileName{0x0E};   // yellow
constexpr TextStyle kLabel{0x0C};      // light red
constexpr TextStyle kValue{0x0F};      // white

// Adds pieces and lines, and knows the colour the last piece left on.
class LineBuilder {
 public:
  void Add(TextStyle style, PieceSource source, std::string text) {
    line_.pieces.push_back({style, source, std::move(text)});
    current_ = style;
  }
  // Text in whatever colour is on: the BBS's format sets none for it.
  void AddInCurrentColour(std::string text) {
    Add(current_, PieceSource::kProgram, std::move(text));
  }
  void EndLine(bool console_line_end) {
    line_.console_line_end = console_line_end;
    lines_.push_back(std::move(line_));
    line_ = {};
  }
  std::vector<BulletinLine> Finish() && { return std::move(lines_); }

 private:
  std::vector<BulletinLine> lines_;
  BulletinLine line_;
  TextStyle current_ = kTitle;
};

}  // namespace

std::vector<BulletinLine> LayOut(const Bulletin& bulletin) {
  LineBuilder out;
  out.Add(kTitle, PieceSource::kProgram, std::string(22, ' '));
  out.Add(kTitle, PieceSource::kBbsName, bulletin.bbs_name);
  // The rest of the title is in the colour the name's own "@X" codes leave on, as on the BBS.
  out.Add(ColourAfterSysopCodes(bulletin.bbs_name, kTitle), PieceSource::kProgram,
          " last 15 Uploads!");
  out.EndLine(true);

  out.Add(kSeparator, PieceSource::kProgram,
          "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  out.EndLine(true);
  out.EndLine(false);

  for (const RowTexts& row : RowsOf(bulletin.rows)) {
    out.AddInCurrentColour("    ");
    out.Add(kFileName, PieceSource::kFileName, row.file);
    out.Add(kFileName, PieceSource::kProgram, "      ");
    out.Add(kLabel, PieceSource::kProgram, "U/Led by: ");
    out.Add(kValue, PieceSource::kUploader, row.uploader);
    out.Add(kLabel, PieceSource::kProgram, "on ");
    out.Add(kValue, PieceSource::kDate, row.date);
    out.Add(kValue, PieceSource::kProgram, ".");
    out.EndLine(true);
  }

  out.EndLine(false);
  out.AddInCurrentColour("\xf0");
  out.EndLine(false);
  return std::move(out).Finish();
}

}  // namespace skerrow
