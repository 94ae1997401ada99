// Every test runs with message boxes recorded instead of shown: a real box would wait for a click.
#include <gtest/gtest.h>

#include "platform/PlatformMessageBox.h"

namespace {
class HeadlessMessageBoxes : public ::testing::Environment {
public:
    void SetUp() override { PlatformSetMessageBoxHeadless(true); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessMessageBoxes);
}  // namespace
