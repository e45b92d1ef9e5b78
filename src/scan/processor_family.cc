#include "scan/processor_family.h"

namespace skerrow {
namespace {

const ProcessorFamily* current = nullptr;

}  // namespace

const ProcessorFamily& CurrentProcessorFamily() {
  if (current == nullptr) current = ProcessorFamiliesHere().back();
  return *current;
}

void UseProcessorFamily(const ProcessorFamily& family) { current = &family; }

WordBytes ClassifyWordBytes(const char* at) { return CurrentProcessorFamily().classify(at); }

const char* RecordTokenSearch::Find(const char* from, WordProgress& word) {
  return CurrentProcessorFamily().find(stretch_, begin_, end_, from, word);
}

const char* RecordTokenSearch::Scan(const char* from, WordProgress& word, ScanState& state) {
  return CurrentProcessorFamily().scan(stretch_, begin_, end_, from, word, state);
}

}  // namespace skerrow
