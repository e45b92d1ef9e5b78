// The top-level fields of one JSON object on a line, as bunyan writes its records.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skerrow {

/// The fields of a record whose values are strings (decoded to UTF-8) or numbers, true, false
/// and null (as written); nested objects and arrays are passed over. Read again for each line,
/// it keeps its strings' memory, so that a log of millions of records allocates little.
class JsonFields {
 public:
  /// The value of the first field `key`, or null.
  const std::string* Find(std::string_view key) const;

  void Clear() { count_ = 0; }
  /// A new field, its key and value empty, to be written into.
  std::pair<std::string, std::string>& Add();
  /// Takes back the field Add() gave last (a nested value, which is passed over).
  void DropLast() { --count_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
  std::size_t count_ = 0;
};

/// Reads the fields of the object `line` holds into `fields`; none where it holds no
/// well-formed object.
void ReadJsonLine(std::string_view line, JsonFields& fields);

}  // namespace skerrow
