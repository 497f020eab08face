// Start-up of the imaging library for the tests, as the program's module
// start-up does it: identify the processor, then register the converters.
// (The test main has already given the program a fresh prefix.)
#include <gtest/gtest.h>

#include "imaging_test_support.h"

namespace {

class ImagingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zel::imaging::test::startImaging(); }
    void TearDown() override { zel::imaging::test::stopImaging(); }
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

} // namespace
