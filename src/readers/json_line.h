// The top-level fields of one JSON object on a line, as bunyan writes its records.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skerrow {

/// The fields of a record whose values are strings (decoded to UTF-8) or numbers, true, false
/// and null (as written); nested objects and arrays are passed over.
class JsonFields {
 public:
  void Set(std::string key, std::string value) {
    fields_.emplace_back(std::move(key), std::move(value));
  }
  /// The value of the first field `key`, or null.
  const std::string* Find(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

/// The fields of the object `line` holds; none where it holds no well-formed object.
JsonFields ReadJsonLine(std::string_view line);

}  // namespace skerrow
