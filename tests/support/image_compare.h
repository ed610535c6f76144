#pragma once
// Whole-picture assertions that say what differs: the sizes, how many
// pixels, the first differing pixel with both values, where the differences
// lie and the largest channel difference, instead of GoogleTest's bytes of
// two QImage objects.
//
// When the environment variable TEST_IMAGE_DIFF_DIR names a folder, each
// failure also writes <suite>.<test>-<n>-got.png, -want.png and -diff.png
// there; the difference picture shows the expected picture dimmed, with
// every differing pixel in red.
//
//   EXPECT_IMAGE_EQ(Canvas(), want) << "after the second tick";

#include <gtest/gtest.h>

#include <QImage>

namespace test_support {

// For EXPECT_PRED_FORMAT2. Equal as QImage's == has it: same size, same
// format, same pixels (for RGB32, whose bits 24..31 carry no colour, the
// colour only).
::testing::AssertionResult ImagesEqual(const char* gotExpr, const char* wantExpr, const QImage& got,
                                       const QImage& want);

}  // namespace test_support

#define EXPECT_IMAGE_EQ(got, want) EXPECT_PRED_FORMAT2(::test_support::ImagesEqual, got, want)
#define ASSERT_IMAGE_EQ(got, want) ASSERT_PRED_FORMAT2(::test_support::ImagesEqual, got, want)
