// Scan tests run once with each processor family this processor can run, so that one test run
// proves them all equal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scan/processor_family.h"

namespace skerrow::testing {

/// Runs `test` with each family of ProcessorFamiliesHere(), the one in use named in a failure;
/// the best family is in use again afterwards.
template <class Test>
void ForEveryProcessorFamily(Test test) {
  for (const ProcessorFamily* family : ProcessorFamiliesHere()) {
    UseProcessorFamily(*family);
    SCOPED_TRACE(std::string("processor family ") + family->name);
    test();
  }
  UseProcessorFamily(*ProcessorFamiliesHere().back());
}

}  // namespace skerrow::testing

/// A test whose body runs with every processor family here.
#define TEST_EVERY_FAMILY(suite, name)                                                      \
  void suite##_##name##_Body();                                                             \
  TEST(suite, name) { ::skerrow::testing::ForEveryProcessorFamily(suite##_##name##_Body); } \
  void suite##_##name##_Body()
