/*
 * Checks the order, texts and marks an upload list holds after uploads are added one at a time.
 * The shared helper passes each upload with its zero-based running number, then calls Organize
 * once and keeps its result; the tests read the places back by index. Tests of raw storage add
 * uploads without Organize, so they see the places as adding alone leaves them.
 */
#include "uploads/upload_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "add_upload.h"

namespace skerrow {
namespace {

std::string Name(int upload) { return "FILE" + std::to_string(upload) + ".ZIP"; }

// A list after `count` uploads named FILE1.ZIP, FILE2.ZIP ... and Organize().
struct Organized {
  UploadList list;
  bool full = false;
};

void Fill(Organized& o, int count) {
  for (int upload = 1; upload <= count; ++upload) {
    const std::string uploader = "Caller " + std::to_string(upload) + " ";
    // The remainder keeps the number to two digits at most: upload 100 gives "12/0/26".
    const std::string date = "12/" + std::to_string(upload % 100) + "/26";
    // Names count from 1 but the running number from 0, so FILE1.ZIP goes in as number 0.
    AddUpload(o.list, Name(upload), uploader, date, static_cast<std::uint64_t>(upload - 1));
  }
  o.full = o.list.Organize();
}

TEST(UploadList, StartsWithFifteenPlaceholders) {
  const UploadList list;
  for (int p = 0; p < UploadList::kPlaces; ++p) {
    EXPECT_STREQ(list[p].FileName, "------------");
    EXPECT_STREQ(list[p].Uploader, " ------- ");
    EXPECT_STREQ(list[p].Date, "--/--/--");
    EXPECT_EQ(list[p].Filled, 0);
  }
}

TEST(UploadList, OrganizeGivesBulletinOrderForEveryFillLevel) {
  struct Case {
    int uploads;
    // The upload each place holds after Organize, 0 for a placeholder.
    int place_holds[15];
    bool full;
  };
  // The order turns between 14 and 15 uploads: below 15 the newest comes first and placeholders
  // lead, from 15 on the oldest kept comes first. With 40, place 0 holds 40 - 14 = 26.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false},
      {3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1}, false},
      {14, {0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, false},
      {15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
      {16, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true},
      {40, {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, true},
  };
  for (const Case& c : cases) {
    Organized o;
    Fill(o, c.uploads);
    EXPECT_EQ(o.full, c.full) << c.uploads << " uploads";
    for (int p = 0; p < UploadList::kPlaces; ++p) {
      const int upload = c.place_holds[p];
      const std::string expected = upload == 0 ? "------------" : Name(upload);
      EXPECT_EQ(o.list[p].FileName, expected) << c.uploads << " uploads, place " << p;
      if (upload != 0) {
        EXPECT_EQ(o.list[p].Uploader, "Caller " + std::to_string(upload) + " ")
            << c.uploads << " uploads, place " << p;
      }
    }
  }
}

TEST(UploadList, FilledMarksThePlacesFilledDirectlyAndStaysThere) {
  Organized o;
  Fill(o, 3);
  for (int p = 0; p < UploadList::kPlaces; ++p) {
    // Organize moves the three texts to places 12 to 14, yet the marks are expected at places 0 to
    // 2, where adding put them.
    EXPECT_EQ(o.list[p].Filled, p < 3 ? 1 : 0) << "place " << p;
  }
}

TEST(UploadList, KeepsTextsUpToTheirNulOrTheirFieldsLastByte) {
  UploadList list;
  FileNameField file;
  UploaderField uploader;
  DateField date;
  // No NUL is left in either field, so only the field's size can end the text.
  std::memset(file, 'f', sizeof file);
  std::memset(uploader, 'u', sizeof uploader);
  std::memcpy(date, "12/\0xx/26", sizeof date);
  list.AddUpload(file, uploader, date, 0);
  EXPECT_EQ(std::string(list[0].FileName), std::string(12, 'f'));
  EXPECT_EQ(std::string(list[0].Uploader), std::string(30, 'u'));
  EXPECT_STREQ(list[0].Date, "12/");
}

TEST(UploadList, KeepsTheLastFifteenOfAnyNumberOfUploads) {
  UploadList list;
  const std::uint64_t total = 100'000;
  for (std::uint64_t n = 0; n < total; ++n) {
    AddUpload(list, std::to_string(n + 1), "", "", n);
  }
  for (int p = 0; p < UploadList::kPlaces; ++p) {
    // Place 0 must hold 100000 - 14 = 99986 and place 14 the last, 100000.
    EXPECT_EQ(list[p].FileName, std::to_string(total - 14 + static_cast<unsigned>(p)));
  }
}

}  // namespace
}  // namespace skerrow
