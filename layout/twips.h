#pragma once
// Layout positions are stored in twips. The factor is fixed at 15 twips per
// pixel (96 dots per inch) whatever the screen, so the marker rings always
// land on the dots of the watch-case picture.

namespace layout {

constexpr int kTwipsPerPixel = 15;

constexpr float TwipsToPixels(float twips) { return twips / kTwipsPerPixel; }

}  // namespace layout
