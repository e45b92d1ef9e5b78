// The families of a build for a processor with no family of its own: the portable one.
#include "scan/processor_family.h"

namespace skerrow {

std::span<const ProcessorFamily* const> ProcessorFamiliesHere() {
  static const ProcessorFamily* const kFamilies[] = {&kPortableFamily};
  return kFamilies;
}

}  // namespace skerrow
