/*
 * Two generators build a callers log line by line from a seeded engine and hand it to a callback
 * in large pieces. Each loops over callers, writing a header line and then a random number of
 * upload and activity lines, until its Writer says that the byte count is used up. Lines are never
 * cut, so a log can run a little past the count asked for. The overload that returns a string
 * collects the pieces of the first generator.
 */
#include "log_generator.h"

#include <array>
#include <random>

namespace skerrow::bench {
namespace {

constexpr std::array<const char*, 16> kFirstNames = {
    "Ada", "Bo",   "Cora", "Dmitri", "Eve",  "Finn",  "Gus", "Hana",
    "Ivo", "June", "Kit",  "Mo",     "Nell", "Oskar", "Pia", "Quentin"};
constexpr std::array<const char*, 12> kLastNames = {
    "Brightwater", "Flint", "Wendt",     "Oblak", "Marsh",  "O'Rourke",
    "Hallett",     "Ito",   "Castellan", "Parr",  "Moreau", "Adeyemi"};
constexpr std::array<const char*, 14> kFiles = {
    "DOOMWAD.ZIP", "NODELIST.ARC", "QEDIT42.ZIP", "ANSIART.LZH", "FIDOFAQ.TXT",
    "PKZ204G.EXE", "TELIX322.ZIP", "RIPTERM.ZIP", "LORD407.ZIP", "BRE095.ZIP",
    "TW2002.ZIP",  "GOLDED.ZIP",   "BINKLEY.ZIP", "XMAS26.ANS"};
// Activity that the scanner passes over: long words, numbers, times, '*' inside words.
constexpr std::array<const char*, 12> kActivity = {
    "    Read 12 messages in Main Board, posted 1 reply",
    "    Downloaded: SYSNEWS.TXT, 4410 bytes, transfer protocol ZModem",
    "    Conference changed to Programming-and-Telecommunications",
    "    Searched file areas for 'communications' and 'terminal' - 14 matches",
    "    Door game: LegendOfTheRedDragon played for 00:14:22",
    "    Node 2 paged the sysop at 19:22:41, no answer",
    "    Transfer statistics: 33600 bps, CPS 3291, efficiency 97%",
    "    Time remaining: 00:42:17 minutes, daily limit 90",
    "    Bulletin #3 viewed, rated*** by 4 callers, FILEAREA07",
    "    Message base scanned: 2187 messages, 14 new, 0 to you",
    "    Questionnaire answered: NEWUSER.Q, 11 questions",
    "    Who's online listing viewed; Lastcallers list viewed",
};

// Gathers lines into pieces of about 1 MiB and counts down the bytes still wanted. It holds the
// callback by reference and the line end as a view, so both must outlive it.
class Writer {
 public:
  Writer(std::uint64_t bytes, const std::function<void(std::string_view)>& write,
         std::string_view line_end = "\r\n")
      : left_(bytes), write_(write), line_end_(line_end) {
    chunk_.reserve(1 << 20);
  }
  // Sends the last, partly filled piece; a log under 1 MiB goes out only here.
  ~Writer() { Flush(); }
  bool Done() const { return left_ == 0; }
  void Line(const std::string& line) {
    chunk_ += line;
    chunk_ += line_end_;
    const std::size_t size = line.size() + line_end_.size();
    // Stops at zero: with 30 bytes left and a line of 80, a plain subtraction would wrap to a huge
    // number and the loops would run on.
    left_ = left_ > size ? left_ - size : 0;
    if (chunk_.size() >= (1 << 20)) Flush();
  }

 private:
  void Flush() {
    // With nothing gathered the callback is not called, so a request for 0 bytes makes no call at
    // all.
    if (!chunk_.empty()) write_(chunk_);
    chunk_.clear();
  }
  std::uint64_t left_;
  const std::function<void(std::string_view)>& write_;
  std::string_view line_end_;
  std::string chunk_;
};

// Words of many-word names; none begins with a lower-case 'l', which would end the name.
constexpr std::array<const char*, 10> kNameParts = {
    "Maria", "de", "Souza", "van", "der", "Berg", "Jean-Baptiste", "O'Neill", "y", "Ortega"};
// Long lines of activity, as some BBS programs write them.
constexpr std::array<const char*, 4> kLongActivity = {
    "    [Node 3] Message base scan: Main, Programming, Telecommunications, Games, Hardware, "
    "Software, Fidonet-Echo-Mail, Internet-Gateway, Local-Events; 2187 messages, 14 new, "
    "0 addressed to you, 3 replies posted, 1 netmail queued",
    "    [Node 3] File area listing viewed: Utilities (412 files), Communications (177 files), "
    "Games (902 files), Graphics (233 files), new since 12/01/26: 37 files, 12.4 MB",
    "    [Node 3] Door: TradeWars2002 session 00:31:12, turns used 250 of 250, credits "
    "1,204,332, fighters 4,500, sector 1192, experience 18,422, alignment 1,000",
    "    [Node 3] Transfer: ZModem 8k, 33600/ARQ/V34/LAPM/V42BIS, CPS 3291, efficiency 97%, "
    "errors 0, resumes 0, batch of 3 files queued by the caller, time estimate 00:04:10",
};

}  // namespace

void GenerateCallersLog(std::uint64_t bytes, std::uint64_t seed,
                        const std::function<void(std::string_view)>& write) {
  std::mt19937_64 random(seed);
  // n must not be zero. All choices draw from the one engine, so adding, dropping or moving a pick
  // changes what follows for the same seed.
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  Writer out(bytes, write);
  int day = 1;
  while (!out.Done()) {
    // Hours run from 10 to 23, minutes and seconds from 10 to 59, so each has two digits without
    // padding.
    const std::string time = std::to_string(10 + pick(14)) + ":" + std::to_string(10 + pick(50)) +
                             ":" + std::to_string(10 + pick(50));
    // Stays within two digits and a valid day: the first caller gets 11, the 18th 28, the 19th 10,
    // and so round again.
    const std::string date = "12/" + std::to_string(10 + day % 19) + "/26";
    ++day;
    out.Line("*** Caller: " + std::string(kFirstNames[pick(kFirstNames.size())]) + " " +
             kLastNames[pick(kLastNames.size())] + " logged on " + time + " " + date);
    const std::size_t lines = 10 + pick(40);
    // Done is asked before each line, so a block may stop early; its logoff line is still written.
    for (std::size_t i = 0; i < lines && !out.Done(); ++i) {
      const std::size_t kind = pick(100);
      const std::string file = kFiles[pick(kFiles.size())];
      // Of the 100 kinds, 0 to 2 are good uploads, 3 is an aborted one and the other 96 are
      // activity.
      if (kind < 3) {
        out.Line("    Uploaded file: " + file + ", " + std::to_string(pick(900000)) + " bytes");
      } else if (kind < 4) {
        out.Line("    Uploaded (aborted by carrier loss): " + file + ", 0 bytes");
      } else {
        out.Line(kActivity[pick(kActivity.size())]);
      }
    }
    out.Line("    Logoff at " + time + ", time on 00:" + std::to_string(10 + pick(50)) + ":00");
  }
}

// Callers have 2 to 9 lines here and no logoff line. At 5.5 lines on average and 2 good uploads in
// 100 lines, about nine callers come to one upload.
void GenerateOtherCallersLog(std::uint64_t bytes, std::uint64_t seed,
                             const std::function<void(std::string_view)>& write) {
  std::mt19937_64 random(seed);
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  Writer out(bytes, write, "\n");
  int day = 1;
  while (!out.Done()) {
    const std::string date = "12/" + std::to_string(10 + day % 19) + "/26";
    ++day;
    std::string name;
    // Two to six words, each with a space after it, so the last space parts the name from "logged
    // on".
    for (std::size_t words = 2 + pick(5); words > 0; --words) {
      name += std::string(kNameParts[pick(kNameParts.size())]) + " ";
    }
    out.Line("*** Caller: " + name + "logged on 19:04:12 " + date);
    const std::size_t lines = 2 + pick(8);
    for (std::size_t i = 0; i < lines && !out.Done(); ++i) {
      const std::size_t kind = pick(100);
      const std::string file = kFiles[pick(kFiles.size())];
      if (kind < 2) {
        out.Line("    Uploaded file: " + file + ", " + std::to_string(pick(900000)) + " bytes");
      } else if (kind < 3) {
        out.Line("    Uploaded (bad CRC): " + file + ", 0 bytes");
      } else {
        out.Line(kLongActivity[pick(kLongActivity.size())]);
      }
    }
  }
}

std::string GenerateCallersLog(std::uint64_t bytes, std::uint64_t seed) {
  std::string log;
  // The Writer inside this call is destroyed before it returns, so the log already holds the last
  // piece.
  GenerateCallersLog(bytes, seed, [&log](std::string_view part) { log.append(part); });
  return log;
}

}  // namespace skerrow::bench
