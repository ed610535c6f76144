// When the form stops asking to be maximised: only when the state drops
// again and again with no pause and the manager has never kept the window
// maximised; never once it has, however often and fast users restore it.
#include <gtest/gtest.h>

#include <vector>

#include "placement/placement.h"

namespace {

struct Case {
    const char* name;
    std::vector<qint64> drops;  // ms
    int keptBefore;             // the manager kept the window before this drop (from 1); 0: never
    int givesUpAt;              // the drop (from 1) that makes the form give up; 0: never
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// `count` drops `gap` ms apart, starting at `from`.
std::vector<qint64> Drops(int count, qint64 gap, qint64 from = 0) {
    std::vector<qint64> out;
    for (int i = 0; i < count; ++i) out.push_back(from + i * gap);
    return out;
}

std::vector<qint64> Joined(std::vector<qint64> a, const std::vector<qint64>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FightGuard : public ::testing::TestWithParam<Case> {};

TEST_P(FightGuard, GivesUpOnlyOnAManagerThatFightsBack) {
    placement::Placement::FightGuard guard;
    int gaveUpAt = 0;
    for (std::size_t i = 0; i < GetParam().drops.size() && !gaveUpAt; ++i) {
        if (static_cast<int>(i) + 1 == GetParam().keptBefore) guard.Kept();
        if (guard.Drop(GetParam().drops[i])) gaveUpAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(gaveUpAt, GetParam().givesUpAt);
}

constexpr int kDrops = placement::Placement::kFightDrops;
constexpr qint64 kGap = placement::Placement::kFightGapMs;

INSTANTIATE_TEST_SUITE_P(
    Drops, FightGuard,
    ::testing::Values(
        // The manager's own drop at start, five restores and a resize.
        Case{"StartThenUserActions", Joined({0}, Drops(6, 300, 400)), 0, 0},
        Case{"ManagerDropsAtOnceEveryTime", Drops(50, 5), 0, kDrops},
        Case{"JustTooFewInARow", Drops(kDrops - 1, 5), 0, 0},
        Case{"SlowerThanTheGap", Drops(50, kGap + 1), 0, 0},
        Case{"APauseStartsTheCountAgain", Joined(Drops(kDrops - 1, 5), Drops(kDrops, 5, 10 * kGap)),
             0, 2 * kDrops - 1},
        Case{"ExactlyTheGapStillCounts", Drops(kDrops, kGap), 0, kDrops},
        // A user restoring again and again, as fast as a button repeats,
        // once the manager has kept the window maximised.
        Case{"UserRestoresAfterTheManagerKeptIt", Joined({0}, Drops(50, 5, 2000)), 2, 0},
        Case{"KeptMidwayStopsTheCount", Drops(50, 5), kDrops - 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
