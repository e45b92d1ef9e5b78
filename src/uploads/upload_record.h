// One good upload as a log reader hands it on, the fields it fills, and the sink it goes to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace skerrow {

/// The bulletin's fields. The callers log's grammar fills the short ones: a file name of 12
/// characters (8, '.', 3), a caller's name of 30 and a date of 8 ("12/21/26"). The logs of other
/// BBS packages hold longer names, which the list keeps up to the long widths.
namespace fields {
inline constexpr std::size_t kCallersFileNameLength = 12;
inline constexpr std::size_t kCallersUploaderLength = 30;
inline constexpr std::size_t kDateLength = 8;
inline constexpr std::size_t kFileNameLength = 255;  // a file system's longest name, in bytes
inline constexpr std::size_t kUploaderLength = 63;
}  // namespace fields

/// The callers log's texts as its scanner keeps them: in fields of the short widths, each ending
/// at its first NUL or at the field's last byte.
using FileNameField = char[fields::kCallersFileNameLength + 1];
using UploaderField = char[fields::kCallersUploaderLength + 1];
using DateField = char[fields::kDateLength + 1];

/// How a text's bytes are to be read: code page 437, as the callers log and most BBS packages
/// store them, or UTF-8.
enum class TextCode : std::uint8_t { kCp437, kUtf8 };

/// An upload of another package's log: its file name, uploader and date ("MM/DD/YY"), in `code`.
struct Upload {
  std::string_view file;
  std::string_view uploader;
  std::string_view date;
  TextCode code = TextCode::kCp437;
};

/// Where a log reader hands each good upload, in log order; `number` counts the good uploads
/// handed on before this one.
class UploadSink {
 public:
  virtual ~UploadSink() = default;
  /// An upload of the callers log, in its scanner's fields.
  virtual void AddUpload(const FileNameField& file, const UploaderField& uploader,
                         const DateField& date, std::uint64_t number) = 0;
  /// An upload of any other log.
  virtual void Add(const Upload& upload, std::uint64_t number) = 0;
};

}  // namespace skerrow
