// The search for record tokens and the reading of their records, straight from the buffer,
// written once over the BlockClassifier of a processor family's ByteVector.
#pragma once

#include <string_view>

#include "scan/block_classifier.h"
#include "scan/buffered_characters.h"
#include "scan/plain_upload_record.h"
#include "scan/record_rules.h"
#include "scan/record_token_search.h"
#include "scan/record_words.h"
#include "text/byte_classes.h"

namespace skerrow::record_token_search {

/// Reads the token at `at`, which the search found, and its record, straight from the bytes
/// before `end`, into `state`. Returns where the token loop then stands, or null where the
/// token or its record does not stand whole and plain there: the exact reads must then read
/// them, and `state` may hold part of the record.
template <ByteVector V>
const char* ReadBufferedRecord(const char* at, const char* end, ScanState& state) {
  const char* const plain_upload = AfterPlainUploadToken(at, end);
  if (plain_upload != nullptr) {
    if (const char* const next = ReadPlainUploadRecord<V>(plain_upload, end, state)) return next;
  }
  WordRoom room;
  BufferedWords<BlockClassifier<V>> words(at, end, room);
  std::string_view token;
  if (!words.NextToken(token)) return nullptr;
  if (BeginsCallerRecord(token)) {
    return ReadCallerRecordFrom(words, state.caller) ? words.position() : nullptr;
  }
  if (BeginsUploadRecord(token)) {
    if (plain_upload == nullptr) {
      // A token that many CRs split, or with a NUL: the record after it may be plain.
      if (const char* const next = ReadPlainUploadRecord<V>(words.position(), end, state)) {
        return next;
      }
    }
    BufferedCharacters characters(words.position(), end);
    return ReadUploadRecordFrom<false>(characters, state) ? characters.position() : nullptr;
  }
  return words.position();  // a token that begins no record after all
}

/// RecordTokenSearch::Scan with the BlockClassifier of `V`: the search, and the records of the
/// tokens found read straight from the buffer, until one must be read the exact way.
template <ByteVector V>
const char* ScanFrom(Stretch& stretch, const char* begin, const char* end, const char* from,
                     WordProgress& word, ScanState& state) {
  const char* at = FindFrom<V>(stretch, begin, end, from, word);
  bool close = false;  // whether records have been following each other closely
  for (;;) {
    if (at == end || *at == TextReader::kCtrlZ) return at;
    from = ReadBufferedRecord<V>(at, end, state);
    if (from == nullptr) return at;
    // A token starts where the record ended, whatever stands before it. Where records follow
    // each other closely, the next one starts right after the white space: no search for it.
    at = from;
    while (at != end && kByteKinds[static_cast<unsigned char>(*at)] != kWordByte) {
      if (*at == TextReader::kCtrlZ) return at;
      ++at;
    }
    if (at != end && (*at == '*' || *at == 'U')) continue;
    // Or within the next 64 bytes: those that may start one are looked at as the search looks at
    // them, without working out the stretch they stand in.
    word = {from, 0};
    if (close) {
      const auto left = static_cast<std::size_t>(end - from);
      const std::uint64_t near = BlockClassifier<V>::StartBits(from) &
                                 (left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1);
      const auto white_space = [from] { return BlockClassifier<V>::WhiteSpace(from); };
      if (near != 0) {
        if (const char* const found = CheckCandidates(from, near, white_space, end, word)) {
          at = found;
          continue;
        }
        word = {from, 0};
      }
    }
    at = FindFrom<V>(stretch, begin, end, from, word);
    close = at - from < 64;
  }
}

}  // namespace skerrow::record_token_search
