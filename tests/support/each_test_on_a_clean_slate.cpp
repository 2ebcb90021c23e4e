// Runs every test of the executable inside a CleanSlate: made before the fixture, gone after it.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/clean_slate.h"

namespace vorne_test {
namespace {

class SlatePerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { slate_ = std::make_unique<CleanSlate>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { slate_.reset(); }

    std::unique_ptr<CleanSlate> slate_;
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SlatePerTest);
    return true;
}();

}  // namespace
}  // namespace vorne_test
