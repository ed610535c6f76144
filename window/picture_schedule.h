#pragma once
// Which product photograph and which background go with each minute of the
// hour. Ranges are open: a minute on a boundary matches no row, and the
// current picture stays.

#include <optional>

namespace window {

enum class ModelPicture { kModelA, kModelB, kModelC, kModelD };
enum class Background { kBack1, kBack2, kBack3, kBack4, kBack5 };

// The row matching `minute` (0..59), or nothing on a boundary minute.
std::optional<ModelPicture> ModelForMinute(int minute);
std::optional<Background> BackgroundForMinute(int minute);

}  // namespace window
