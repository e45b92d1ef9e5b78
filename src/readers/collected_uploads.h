// The good uploads a reader found in one log file, kept until the run knows their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uploads/upload_record.h"

namespace skerrow {

/// One upload, its texts owned; `order` orders the uploads of several files where the package
/// merges them by time (Mystic's nodes), and is 0 elsewhere.
struct CollectedUpload {
  std::string file;
  std::string uploader;
  std::string date;
  TextCode code = TextCode::kCp437;
  std::uint64_t order = 0;
};

/// The last uploads of one file, in the order the file holds them: only the last kKept, so
/// that a log of millions of uploads takes no more memory than one of a few, and a reused
/// place takes no new memory. It takes the callers log's uploads from its scanner too, so that
/// several callers logs are read as the others are.
class CollectedUploads final : public UploadSink {
 public:
  /// The last 15 and a margin for the uploads a package takes back later.
  static constexpr std::size_t kKept = 64;

  void Keep(std::string_view file, std::string_view uploader, std::string_view date,
            TextCode code = TextCode::kCp437, std::uint64_t order = 0);
  /// Takes back the last upload of `file`, which the package then rejected (a failed upload
  /// test, a file it could not enter). Where this file holds none, the name is kept for the
  /// file before it (a log rotated between the upload and its rejection): unmatched().
  void TakeBack(std::string_view file);
  /// Takes back the last upload of `file`, as a newer file asks; false where there is none.
  bool TakeBackLast(std::string_view file);
  /// The names taken back that this file held no upload of, in their order; the first kKept.
  const std::vector<std::string>& unmatched() const { return unmatched_; }

  void AddUpload(const FileNameField& file, const UploaderField& uploader, const DateField& date,
                 std::uint64_t number) override;
  void Add(const Upload& upload, std::uint64_t number) override;

  /// The uploads kept, oldest first.
  std::vector<CollectedUpload> uploads() const;
  std::size_t size() const { return places_.size(); }

 private:
  // Puts the places in order, the oldest first.
  void Straighten();

  std::vector<CollectedUpload> places_;  // a ring, its oldest at `oldest_` once full
  std::size_t oldest_ = 0;
  std::vector<std::string> unmatched_;
};

/// Hands `uploads` on to `sink` in their order, numbered from `first`; returns the next number.
std::uint64_t HandOn(const std::vector<CollectedUpload>& uploads, UploadSink& sink,
                     std::uint64_t first);

}  // namespace skerrow
