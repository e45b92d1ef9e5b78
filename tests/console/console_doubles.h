// Test doubles for the devices behind the console.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "platform/speaker.h"

namespace skerrow::testing {

/// Records what the speaker was asked to do, as "sound 2000", "delay 300", "nosound".
class RecordingSpeaker final : public Speaker {
 public:
  void Sound(unsigned hertz) override { calls.push_back("sound " + std::to_string(hertz)); }
  void NoSound() override { calls.push_back("nosound"); }
  void Delay(unsigned milliseconds) override {
    calls.push_back("delay " + std::to_string(milliseconds));
  }
  std::vector<std::string> calls;
};

/// Counts bells and keeps the messages passed on.
class RecordingDisplay final : public Display {
 public:
  void Show(const Screen&) override { ++shows; }
  void Bell() override { ++bells; }
  void Notify(MessageKind kind, std::string_view message) override {
    messages.emplace_back(message);
    kinds.push_back(kind);
  }
  void Finish() override { finished = true; }
  int shows = 0;
  int bells = 0;
  std::vector<std::string> messages;
  std::vector<MessageKind> kinds;
  bool finished = false;
};

/// A console on recording devices.
struct TestConsole {
  RecordingDisplay display;
  RecordingSpeaker speaker;
  Console console{display, speaker};
  const Screen& screen() const { return console.screen(); }
};

/// The text of `row` from `first` to `last` (1-based, inclusive), one byte per cell.
inline std::string Text(const Screen& screen, int row, int first = 1, int last = Screen::kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.At(column, row).glyph);
  }
  return text;
}

}  // namespace skerrow::testing
