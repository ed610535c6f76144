#pragma once
// The sizes of the embedded pictures, in pixels, and the frame a picture
// box draws around one. The window takes each box's size from its picture;
// these are what those pictures are (tests/assets holds the pictures to
// them), for code that must know the scene's geometry without decoding it.

namespace layout {

struct PixelSize {
    int width, height;
};

// Every background photograph, and so the canvas's inner area.
constexpr PixelSize kBackgroundSize{1024, 768};
// The watch case: the area a pointer move redraws around the pointer.
constexpr PixelSize kWatchCaseSize{368, 450};
// The product photographs, A to D; B is the sprite of the first minutes.
constexpr PixelSize kModelASize{176, 266};
constexpr PixelSize kModelBSize{184, 258};
constexpr PixelSize kModelCSize{170, 328};
constexpr PixelSize kModelDSize{168, 262};

// A picture box's sunken frame, on each side.
constexpr int kPictureBoxBorder = 2;

}  // namespace layout
