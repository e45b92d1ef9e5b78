/*
 * Remembers the scan family in use, chosen on first request unless set before.
 */
#include "scan/processor_family.h"

namespace skerrow {
namespace {

const ProcessorFamily* current = nullptr;

}  // namespace

const ProcessorFamily& CurrentProcessorFamily() {
  if (current == nullptr) current = ProcessorFamiliesHere().back();
  return *current;
}

// Keeps only the address, so `family` must outlive its use.
void UseProcessorFamily(const ProcessorFamily& family) { current = &family; }

}  // namespace skerrow
