#pragma once
// The five 1024 x 768 background photographs, painted from seeded noise.

#include <QImage>

namespace assets::tools {

constexpr int kBackWidth = 1024;
constexpr int kBackHeight = 768;

QImage PaintSunsetSea();       // back1: sun setting over a calm sea
QImage PaintMistyMountains();  // back2: layered ridges in morning mist
QImage PaintCityAtDusk();      // back3: a skyline with lit windows over water
QImage PaintSummerMeadow();    // back4: clouds, a tree line and a flowering meadow
QImage PaintAuroraNight();     // back5: stars and an aurora over a lake

}  // namespace assets::tools
