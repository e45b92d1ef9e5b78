// The progress screen: what a sysop sees during a run.
#pragma once

#include "console/console.h"

namespace skerrow {

/// Row 1: the missing-argument message, then its two tones (2000 Hz, then 1200 Hz).
void ShowMissingArgument(Console& console);
/// Clears the screen and shows the title, the credit line, the BBS name and the label of the
/// display file on rows 1 and 2.
void ShowBanner(Console& console, const char* BBSname);
/// The bulletin path after its label, then two rows down.
void ShowDisplayFile(Console& console, const char* DisplayBBS);
/// Rows 3 and 4: the log was not found where the configuration says; two bells.
void ShowMissingLog(Console& console);
/// Row 10: the log is larger than 1,500,000 bytes.
void ShowLogSizeWarning(Console& console);
/// The box of the three steps between two rules, rows 4 to 8, all waiting.
void DrawProgressBox(Console& console);
/// Step 1 (reading the log) blinks as running.
void MarkScanRunning(Console& console);
/// Step 1 done, step 2 (constructing the bulletin) blinks as running.
void MarkBulletinRunning(Console& console);
/// Step 2 done, step 3 (cleaning up) reached; the cursor ends at column 1, row 10.
void MarkCleaningUp(Console& console);

}  // namespace skerrow
