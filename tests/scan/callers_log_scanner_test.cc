/*
 * Checks ScanCallersLog() by comparing what reaches its sink, padding included, with tables of
 * small logs. ExpectScans() hands each log to Scan(), which joins a MemorySource, a TextBuffer and
 * a RecordingSink to the scanner. Together the tables fix the grammar: tokens of up to nine
 * characters, caller records that set the name and date for the uploads after them, and upload
 * records with their own rules for where a file name ends. The last test puts an UploadList in the
 * sink's place and looks at what it keeps of a long log.
 */
#include "scan/callers_log_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "every_family.h"
#include "uploads/upload_list.h"

namespace skerrow {
namespace {

struct ScannedUpload {
  std::string file;
  std::string uploader;
  std::string date;
  // Lets EXPECT_EQ compare whole vectors. Blanks count: "Ada" and "Ada " are different uploaders.
  bool operator==(const ScannedUpload&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScannedUpload. The quotes make trailing blanks visible in a failure message.
void PrintTo(const ScannedUpload& u, std::ostream* os) {
  *os << "{'" << u.file << "', '" << u.uploader << "', '" << u.date << "'}";
}

// Keeps the uploads as text in the order they arrive, and checks their numbering on the way.
class RecordingSink final : public UploadSink {
 public:
  void AddUpload(const FileNameField& file, const UploaderField& uploader, const DateField& date,
                 std::uint64_t number) override {
    // Compared before the push, while the size is still the index this upload will get. A bad
    // upload must not use up a number: in "Uploaded : A.A. Uploaded b Uploaded b Uploaded : B.B."
    // the second name arrives as number 1, not 3.
    EXPECT_EQ(number, uploads.size()) << "uploads are numbered from 0 in log order";
    uploads.push_back({file, uploader, date});
  }
  // The scanner must report through AddUpload(); a call here fails the test but lets it run on.
  void Add(const skerrow::Upload&, std::uint64_t) override {
    ADD_FAILURE() << "not a callers log's upload";
  }
  std::vector<ScannedUpload> uploads;
};

// Scans `log` with reads cut every `chunk` bytes into a buffer of `buffer` bytes.
std::vector<ScannedUpload> Scan(std::string_view log, std::size_t chunk = 1 << 16,
                                std::size_t buffer = TextBuffer::kDefaultSize) {
  MemorySource source(log, chunk);
  TextBuffer bytes(source, buffer);
  RecordingSink sink;
  ScanCallersLog(bytes, sink);
  return sink.uploads;
}

// A caller record for `name` on `date`, as a BBS writes it.
std::string Caller(const std::string& name, const std::string& date = "12/21/26") {
  // Read as the token "***", one discarded word ("Caller:"), the name words, "logged" whose small
  // 'l' at the front ends the name, two discarded words ("on" and the time), then the date. A name
  // passed in here must therefore have no word that begins with a small 'l'.
  return "*** Caller: " + name + " logged on 19:04:12 " + date + "\r\n";
}

struct Case {
  // Shown when the case fails, so it should tell the cases of a table apart.
  std::string what;
  std::string log;
  std::vector<ScannedUpload> expected;
};

void ExpectScans(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // With the default sizes a log this short arrives in one read, so this run shows the grammar
    // by itself; the run below puts a read boundary between any two bytes.
    EXPECT_EQ(Scan(c.log), c.expected) << c.what;
    // The same log read one byte at a time through the smallest buffer finds the same.
    EXPECT_EQ(Scan(c.log, 1, 1), c.expected) << c.what << " (one byte a read)";
  }
}

// Its uploads are expected under "Ada Brightwater ", with a blank at the end, as each name word is
// stored with one behind it.
const std::string kAda = Caller("Ada Brightwater");

TEST_EVERY_FAMILY(ScanCallersLog, TokensAndRecords) {
  // A word longer than nine characters is taken as several tokens, which is why "Uploaded" or '*'
  // counts at the tenth character but not at the second. Once a record has begun, its words are no
  // longer looked at as tokens. In "* Uploaded Joe logs *** Uploaded 04/04/04" the first
  // "Uploaded" is the discarded word, "logs" ends the name, "***" and the second "Uploaded" are
  // the two words before the date, and the scan goes on after the date.
  ExpectScans({
      {"empty log", "", {}},
      {"only white space", " \r\n\t\n  \f", {}},
      {"no records", "Downloaded: FOO.ZIP, 12 bytes\r\nLogoff at 19:30\r\n", {}},
      {"plain upload",
       kAda + "Uploaded file: GAME.ZIP, 1234 bytes\r\n",
       {{"GAME.ZIP    ", "Ada Brightwater ", "12/21/26"}}},
      {"'*' with up to 8 more characters begins a caller record",
       "*x1234567 d Cy logs a b 01/01/01\nUploaded : A.B.",
       {{"A.B         ", "Cy ", "01/01/01"}}},
      {"'*' inside a token begins nothing",
       "a*b Sue d Uploaded : A.B.",
       {{"A.B         ", "", ""}}},
      {"'*' as the tenth character of a word begins a caller record",
       "123456789* Logon: Joe logs a b 02/02/02\nUploaded : J.J.",
       {{"J.J         ", "Joe ", "02/02/02"}}},
      {"the rest of a long '*' word is the discarded word",
       "*1234567890123 Joe logs a b 03/03/03\nUploaded : J.J.",
       {{"J.J         ", "Joe ", "03/03/03"}}},
      {"'Uploaded' at the tenth character of a word",
       "xxxxxxxxxUploaded : X.Y.",
       {{"X.Y         ", "", ""}}},
      {"'Uploaded' in other cases begins nothing",
       "UPLOADED : A.B. uploaded : C.D. UpLoaded : E.F. Uploade : G.H.",
       {}},
      {"ninth character of the token is not looked at",
       "UploadedX : A.B.",
       {{"A.B         ", "", ""}}},
      {"a ':' as ninth character is consumed with the token: the 'b' of bytes makes it bad",
       "Uploaded: FIRST.ZIP, 10 bytes\r\nUploaded file: SECOND.ZIP, 9 bytes\r\n",
       {{"SECOND.ZIP  ", "", ""}}},
      {"a ':' as ninth character: the search runs on to a later ':'",
       "Uploaded: FIRST.ZIP\r\nLogoff at: 19.30 ",
       {{"19.3        ", "", ""}}},
      {"'Uploaded' longer than 9: the search begins at the tenth",
       "Uploadedxx: A.B.",
       {{"A.B         ", "", ""}}},
      {"records inside consumed text begin nothing",
       "* Uploaded Joe logs *** Uploaded 04/04/04 Uploaded : *A.B. Uploaded : Q.R.",
       {{"*A.B        ", "Joe ", "04/04/04"}, {"Q.R         ", "Joe ", "04/04/04"}}},
      {"CRs anywhere change nothing",
       "*\r*\r* Caller:\r Ada\r \r\rlogged on\r 19:04 12/2\r1/26\r\nUp\rloaded file:\r "
       "GA\rME.ZIP\r, 1",
       {{"GAME.ZIP    ", "Ada ", "12/21/26"}}},
      {"nothing after Ctrl-Z is read",
       kAda + "Uploaded file: ONE.ZIP, 1\r\n\x1aUploaded file: TWO.ZIP, 2\r\n",
       {{"ONE.ZIP     ", "Ada Brightwater ", "12/21/26"}}},
  });
}

TEST_EVERY_FAMILY(ScanCallersLog, CallerRecords) {
  // Only a small 'l' at the front of a word ends the name: "Maximiliana-Wolfeschlegel" has some
  // inside and is kept. With its blank it takes 26 places, which leaves 4 of the 30 for "Stei".
  // The strings with a NUL are given their length, 42 here, because a plain literal would stop at
  // the NUL. In the case of the 64th byte, "Ada" lies on bytes 63 to 65 after the '*'.
  ExpectScans({
      {"two name words",
       Caller("Ada Brightwater") + "Uploaded : A.B.",
       {{"A.B         ", "Ada Brightwater ", "12/21/26"}}},
      {"a name word with a lower-case 'l' ends the name early",
       "* d Ada lovelace x y 05/05/05 Uploaded : A.B.",
       {{"A.B         ", "Ada ", "05/05/05"}}},
      {"an upper-case 'L' is an ordinary name word",
       "* d Ada Lovelace logs x y 06/06/06 Uploaded : A.B.",
       {{"A.B         ", "Ada Lovelace ", "06/06/06"}}},
      {"no name words",
       "* d logs x y 07/07/07 Uploaded : A.B.",
       {{"A.B         ", "", "07/07/07"}}},
      {"a shorter name leaves nothing of the longer one",
       Caller("Bartholomew Quimby") + Caller("Al") + "Uploaded : A.B.",
       {{"A.B         ", "Al ", "12/21/26"}}},
      {"several uploads share a caller; the next caller takes over",
       Caller("Ada", "01/01/26") + "Uploaded : A.A. Uploaded : B.B. " + Caller("Bo", "02/02/26") +
           "Uploaded : C.C.",
       {{"A.A         ", "Ada ", "01/01/26"},
        {"B.B         ", "Ada ", "01/01/26"},
        {"C.C         ", "Bo ", "02/02/26"}}},
      {"upload before any caller record has an empty uploader and date",
       "Uploaded : EARLY.ZIP, 1\r\n" + kAda,
       {{"EARLY.ZIP   ", "", ""}}},
      {"name words are taken whole and the name is cut at 30",
       "* d Maximiliana-Wolfeschlegel Steinhausenberger logs x y 08/08/08 Uploaded : A.B.",
       {{"A.B         ", "Maximiliana-Wolfeschlegel Stei", "08/08/08"}}},
      {"a name of exactly 30 with its blank",
       "* d " + std::string(14, 'A') + " " + std::string(14, 'B') +
           " logs x y 09/09/09 Uploaded : A.B.",
       {{"A.B         ", std::string(14, 'A') + " " + std::string(14, 'B') + " ", "09/09/09"}}},
      {"a date word is cut at 8",
       "* d Joe logs x y 2026-12-21 Uploaded : A.B.",
       {{"A.B         ", "Joe ", "2026-12-"}}},
      {"a NUL ends a name word and a date",
       std::string("* d Jo\0e logs x y 10/1\0/10 Uploaded : A.B.", 42),
       {{"A.B         ", "Jo ", "10/1"}}},
      {"a word across the 64th byte after the token",
       "* " + std::string(60, 'd') + " Ada logs x y 12/12/12 Uploaded : A.B.",
       {{"A.B         ", "Ada ", "12/12/12"}}},
      {"name words of 63, 64 and 65 characters",
       "* d " + std::string(63, 'N') + " " + std::string(64, 'O') + " " + std::string(65, 'P') +
           " logs x y 01/02/03 Uploaded : A.B.",
       {{"A.B         ", std::string(30, 'N'), "01/02/03"}}},
      {"CRs after words, before their white space",
       "* d Ada\r Lovelace\r\r logs x y 03/03/03\r\nUploaded : A.B.",
       {{"A.B         ", "Ada Lovelace ", "03/03/03"}}},
      {"CRs inside words, which the stream drops",
       "* d\rx Lo\rvelace logs x y 04/\r04/04 Uploaded : A.B.",
       {{"A.B         ", "Lovelace ", "04/04/04"}}},
      {"a Ctrl-Z inside the record ends the log",
       "* d Ada logs x\x1a y 05/05/05 Uploaded : A.B.",
       {}},
      {"discarded words have no length limit",
       "* " + std::string(200, 'd') + " Joe logs " + std::string(100, 'x') + " " +
           std::string(100, 'y') + " 11/11/11 Uploaded : A.B.",
       {{"A.B         ", "Joe ", "11/11/11"}}},
  });
}

TEST_EVERY_FAMILY(ScanCallersLog, UploadRecords) {
  // The stem runs to the first '.', the extension to the next '.' or blank. A blank also wipes out
  // the last character stored, which removes the comma of "GAME.ZIP, 1234" but costs "ABCDEFGH.ZIP
  // more" its 'P'. In "README. x" the character wiped out is the dot itself. The character dropped
  // after the ':' is still tested for being a '.', so "Uploaded :.ZIP." has no stem and gives
  // "ZIP". Tabs and line ends finish neither part and are stored.
  ExpectScans({
      {"a 'b' before the ':' makes it bad, on any later line",
       kAda + "Uploaded (aborted): BAD.ZIP, 1\r\nUploaded\r\n\r\nfile\r\nbroken: X.Y.",
       {}},
      {"after a bad upload the next token begins right after the 'b'",
       "Uploaded bUploaded : GOOD.ZIP, 1",
       {{"GOOD.ZIP    ", "", ""}}},
      {"an upper-case 'B' does not make it bad",
       "Uploaded By: FILE.ZIP, 1",
       {{"FILE.ZIP    ", "", ""}}},
      {"a 'b' after the ':' is part of the name",
       "Uploaded : abc.b, 1",
       {{"abc.b       ", "", ""}}},
      {"bad uploads are not counted",
       "Uploaded : A.A. Uploaded b Uploaded b Uploaded : B.B.",
       {{"A.A         ", "", ""}, {"B.B         ", "", ""}}},
      {"the character after ':' is dropped whatever it is",
       "Uploaded :XGAME.ZIP, 1",
       {{"GAME.ZIP    ", "", ""}}},
      {"stem of 8, extension of 3 ended by '.' fill all 12",
       "Uploaded : ABCDEFGH.ZIP.",
       {{"ABCDEFGH.ZIP", "", ""}}},
      {"the same ended by a blank loses the extension's last character",
       "Uploaded : ABCDEFGH.ZIP more",
       {{"ABCDEFGH.ZI ", "", ""}}},
      {"a dot followed by a blank gives the stem alone",
       "Uploaded : README. x",
       {{"README      ", "", ""}}},
      {"a dot followed by a dot gives stem and dot",
       "Uploaded : README..",
       {{"README.     ", "", ""}}},
      {"two dots: the text after the second is read as tokens",
       "Uploaded : A.TAR.Uploaded : B.C.",
       {{"A.TAR       ", "", ""}, {"B.C         ", "", ""}}},
      {"a dropped '.': the extension alone", "Uploaded :.ZIP.", {{"ZIP         ", "", ""}}},
      {"a dropped '.' and a blank: the extension without its last",
       "Uploaded :.ZIP x",
       {{"ZI          ", "", ""}}},
      {"a dropped '.' then '.' at once: 12 blanks", "Uploaded :..", {{"            ", "", ""}}},
      {"a dropped '.' then blank at once: 12 blanks", "Uploaded :. x", {{"            ", "", ""}}},
      {"a line end after the extension is stored",
       "Uploaded : A.ZIP\r\nB. C",
       {{"A.ZIP\nB     ", "", ""}}},
      {"no dot: the stem runs on through blanks and line ends",
       "Uploaded : AB C\nD.E.",
       {{"AB C\nD.E    ", "", ""}}},
      {"a long stem is cut at 12 and the blank rule writes past it",
       "Uploaded : ABCDEFGHIJKLMNOP.QRS tail",
       {{"ABCDEFGHIJKL", "", ""}}},
      {"a stem of 11 with a one-letter extension ended by a blank",
       "Uploaded : ABCDEFGHIJK.Z x",
       {{"ABCDEFGHIJK.", "", ""}}},
      {"a tab in the extension is stored", "Uploaded : A.Z\tIP.", {{"A.Z\tIP      ", "", ""}}},
      {"a NUL ends the captured name", std::string("Uploaded : A\0B.ZIP.", 19), {{"A", "", ""}}},
      {"the blank rule with GAME.ZIP, 1234 bytes",
       "Uploaded file: GAME.ZIP, 1234 bytes",
       {{"GAME.ZIP    ", "", ""}}},
  });
}

TEST_EVERY_FAMILY(ScanCallersLog, EndOfTheLog) {
  // Once the ':' has been read the upload is handed on, however little of the name follows; before
  // it nothing is. The end of the log does not wipe out a character as a blank does: "GAME.ZI"
  // stays whole, while "A.ZIP " with its blank becomes "A.ZI".
  ExpectScans({
      {"right after an upload's name", "Uploaded : A.ZIP.", {{"A.ZIP       ", "", ""}}},
      {"after the blank that ends a name", "Uploaded : A.ZIP ", {{"A.ZI        ", "", ""}}},
      {"after a complete caller record", "Uploaded : A.B. " + kAda, {{"A.B         ", "", ""}}},
      {"inside a caller record", "* d Joe logs x", {}},
      {"inside an upload record before its marker", "Uploaded file", {}},
      {"right after the ':': handed on with 12 blanks", "Uploaded :", {{"            ", "", ""}}},
      {"right after the dropped character: 12 blanks", "Uploaded : ", {{"            ", "", ""}}},
      {"inside the stem", "Uploaded : GAM", {{"GAM         ", "", ""}}},
      {"inside the extension", "Uploaded : GAME.ZI", {{"GAME.ZI     ", "", ""}}},
      {"inside the extension, cut by Ctrl-Z",
       "Uploaded : GAME.Z\x1aIP.",
       {{"GAME.Z      ", "", ""}}},
  });
}

TEST_EVERY_FAMILY(ScanCallersLog, HandsOnEveryUploadOfALongLog) {
  std::string log = kAda;
  // Each name ends in ", 1", so the blank rule takes off the comma and leaves "F0.ZIP", "F1.ZIP"
  // and so on.
  for (int i = 0; i < 100'000; ++i) log += "Uploaded file: F" + std::to_string(i) + ".ZIP, 1\n";
  UploadList list;
  MemorySource source(log);
  TextBuffer bytes(source);
  ScanCallersLog(bytes, list);
  // The list must hold the newest uploads, oldest of them first: place 0 is F99985.ZIP and place
  // 14 is F99999.ZIP. The 15 in the sum stands for the number of places and has to change along
  // with kPlaces.
  for (int p = 0; p < UploadList::kPlaces; ++p) {
    // Twelve blanks are added and the result cut to 12, which pads "F99985.ZIP" with two blanks as
    // the stored field is padded.
    EXPECT_EQ(std::string(list[p].FileName),
              ("F" + std::to_string(100'000 - 15 + p) + ".ZIP").append(12, ' ').substr(0, 12));
  }
}

}  // namespace
}  // namespace skerrow
