/*
 * Draws a run's text screen at fixed rows and columns through Console, whose cursor and current
 * colour carry over between calls. These functions keep no state of their own, so order matters:
 * the display file continues the row the banner leaves open, and the step markers overwrite those
 * of a box already drawn. Errors and warnings are drawn and also sent through Notify, so that an
 * unwatched run can still report them.
 */
#include "console/progress_screen.h"

namespace skerrow {
namespace {

enum Colour : int {
  kLightGrey = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
  kBlinkingLightGreen = 10 + 128,
};

constexpr int kBoxColumn = 18;
constexpr int kRule = 196;
constexpr int kMarker = 254;
constexpr int kBullet = 249;

void DrawRule(Console& console, int row) {
  console.textcolor(kLightGrey);
  console.gotoxy(kBoxColumn, row);
  for (int i = 0; i < 35; ++i) console.cprintf("%c", kRule);
  console.cprintf("\n\r");
}

// Steps 1 to 3 fall on rows 5 to 7, which must match the rows in DrawProgressBox. Only the
// marker's cell is rewritten; the label beside it stays.
void SetMarker(Console& console, int step, int colour) {
  console.gotoxy(kBoxColumn, 4 + step);
  console.textcolor(colour);
  console.cprintf("%c", kMarker);
}

// Parks the cursor on a blinking blank out of the way while a step runs.
void ParkCursor(Console& console) {
  // The blank takes the current colour, so callers set the blinking marker last.
  console.gotoxy(70, 22);
  console.cprintf(" ");
}

}  // namespace

void ShowMissingArgument(Console& console) {
  console.clrscr();
  console.textcolor(kLightGrey);
  console.cprintf("%c%c You didn't specify a config file! See the docs!\n\r", 247, 254);
  console.Notify(MessageKind::kError, "You didn't specify a config file! See the docs!");
  console.sound(2000);
  console.delay(300);
  console.sound(1200);
  console.delay(300);
  // A tone lasts until this call, and interrupts wait for it too.
  console.nosound();
}

void ShowBanner(Console& console, const char* BBSname) {
  console.clrscr();
  console.textcolor(kWhite);
  console.cprintf("Vantrel Software's Skerrow... ");
  console.textcolor(kLightBlue);
  console.cprintf("Lists the latest uploads for your callers\n\r");
  console.textcolor(kYellow);
  console.cprintf("BBS: ");
  console.textcolor(kLightRed);
  console.cprintf("%s         ", BBSname);
  console.textcolor(kYellow);
  console.cprintf("Display File: ");
}

void ShowDisplayFile(Console& console, const char* DisplayBBS) {
  console.textcolor(kLightRed);
  console.cprintf("%s\n\n\r", DisplayBBS);
}

// The box's top rule may share row 4: "config file." ends in column 12 and the rule starts in
// column 18.
void ShowMissingLog(Console& console) {
  console.gotoxy(1, 3);
  console.textcolor(kYellow);
  console.cprintf("\a\a");
  console.cprintf("There is no .LOG file where the .CFG file specifies. Please edit your \n\r");
  console.cprintf("config file.\n\r");
  console.Notify(
      MessageKind::kWarning,
      "There is no .LOG file where the .CFG file specifies. Please edit your config file.");
}

// Row 10 lies below the box's last rule on row 8, so neither overwrites the other.
void ShowLogSizeWarning(Console& console) {
  console.gotoxy(1, 10);
  console.textcolor(kWhite);
  console.cprintf("Warning: ");
  console.textcolor(kLightGreen);
  console.cprintf("Your CALLERS.LOG file is over 1.5 megabytes!");
  console.Notify(MessageKind::kWarning, "Warning: Your CALLERS.LOG file is over 1.5 megabytes!");
}

void DrawProgressBox(Console& console) {
  DrawRule(console, 4);
  console.gotoxy(kBoxColumn, 5);
  console.textcolor(kLightMagenta);
  console.cprintf("%c %c Reading from Log File\n\r", kMarker, kBullet);
  console.gotoxy(kBoxColumn, 6);
  console.cprintf("%c %c Constructing Bulletin File\n\r", kMarker, kBullet);
  console.gotoxy(kBoxColumn, 7);
  console.cprintf("%c %c Cleaning Up\n\r", kMarker, kBullet);
  DrawRule(console, 8);
}

void MarkScanRunning(Console& console) {
  SetMarker(console, 1, kBlinkingLightGreen);
  ParkCursor(console);
}

void MarkBulletinRunning(Console& console) {
  SetMarker(console, 1, kLightMagenta);
  SetMarker(console, 2, kBlinkingLightGreen);
  ParkCursor(console);
}

void MarkCleaningUp(Console& console) {
  SetMarker(console, 2, kLightMagenta);
  SetMarker(console, 3, kLightGreen);
  console.gotoxy(1, 10);
}

}  // namespace skerrow
