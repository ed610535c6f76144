/*
 * Finds the picture for a minute by scanning one of two constant tables with a shared template;
 * the schedules differ only in rows and picture type.
 */
#include "window/picture_schedule.h"

#include <climits>

namespace window {
namespace {

// above < minute < below, both strict.
template <typename Picture>
struct Row {
    int above, below;
    Picture picture;
};

// Lets minute 0 match the first row, which a strict bound of 0 would shut out.
constexpr int kNoLowerBound = INT_MIN;

constexpr Row<ModelPicture> kModelRows[] = {
    {kNoLowerBound, 10, ModelPicture::kModelD},
    {10, 20, ModelPicture::kModelA},
    {20, 30, ModelPicture::kModelB},
    {30, 40, ModelPicture::kModelC},
    {40, 50, ModelPicture::kModelD},
    {50, 60, ModelPicture::kModelB},
};

// clang-format off
constexpr Row<Background> kBackgroundRows[] = {
    {kNoLowerBound, 5, Background::kBack2},
    {5, 10, Background::kBack3},
    {10, 15, Background::kBack4},
    {15, 20, Background::kBack5},
    {20, 25, Background::kBack3},
    {25, 30, Background::kBack2},
    {30, 35, Background::kBack5},
    {35, 40, Background::kBack1},
    {40, 45, Background::kBack2},
    {45, 50, Background::kBack4},
    {50, 55, Background::kBack3},
    {55, 60, Background::kBack1},
};
// clang-format on

template <typename Picture, std::size_t N>
std::optional<Picture> Match(const Row<Picture> (&rows)[N], int minute) {
    // Rows in a table never overlap, so their order is free: 12 gives kModelA, while 10 fails both
    // 10 < 10 tests.
    for (const auto& row : rows)
        if (row.above < minute && minute < row.below) return row.picture;
    // Minutes from 60 up end here too, whereas -1 matches the first row.
    return std::nullopt;
}

}  // namespace

std::optional<ModelPicture> ModelForMinute(int minute) { return Match(kModelRows, minute); }
std::optional<Background> BackgroundForMinute(int minute) { return Match(kBackgroundRows, minute); }

}  // namespace window
