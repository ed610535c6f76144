#pragma once
// Resource paths of the embedded pictures, the one place they are spelt.
// Any program that links the `assets` library can open them as files or
// load them with QImage / QPixmap / QIcon.

namespace assets {

// Background photographs, 1024 x 768 baseline JPEG.
inline constexpr char kBack1[] = ":/pictures/back1.jpg";
inline constexpr char kBack2[] = ":/pictures/back2.jpg";
inline constexpr char kBack3[] = ":/pictures/back3.jpg";
inline constexpr char kBack4[] = ":/pictures/back4.jpg";
inline constexpr char kBack5[] = ":/pictures/back5.jpg";

// Watch product photographs, 24-bit BMP on an exact magenta surround:
// A 176 x 266, B 184 x 258, C 170 x 328, D 168 x 262.
inline constexpr char kModelA[] = ":/pictures/model_a.bmp";
inline constexpr char kModelB[] = ":/pictures/model_b.bmp";
inline constexpr char kModelC[] = ":/pictures/model_c.bmp";
inline constexpr char kModelD[] = ":/pictures/model_d.bmp";

// The 368 x 450 watch case, 24-bit bottom-up BMP on magenta, its grey dots
// under the clock markers' centres.
inline constexpr char kWatchCase[] = ":/pictures/watch_case.bmp";

// The window icon: 32 x 32 in 16 colours, 16, 32 and 48 in 256 colours.
inline constexpr char kIcon[] = ":/pictures/demo.ico";

}  // namespace assets
