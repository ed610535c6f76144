// A process that ends with device-context objects alive ends cleanly: no
// abort, nothing on stderr (under the sanitizers: no report either).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ChildProcess;

class ProcessEnd : public testing::TestWithParam<const char*> {};

TEST_P(ProcessEnd, EndsCleanlyWithObjectsAlive) {
    test_support::TempDir dir;
    const std::string log = (dir / "stderr.txt").string();
    ChildProcess child(
        ChildProcess::Options{{ENDING_WITH_LIVE_OBJECTS, GetParam()}, {}, log, {}, -1});
    const std::optional<int> status = child.WaitExit(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "did not end";
    EXPECT_EQ(*status, 0) << child.Log();
    EXPECT_EQ(child.Log(), "");
}

INSTANTIATE_TEST_SUITE_P(How, ProcessEnd, testing::Values("main", "thread", "static"));

}  // namespace
