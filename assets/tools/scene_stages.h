#pragma once
// The pieces every background is painted from: a sky lit pixel by pixel,
// then stages painted over it in turn. backgrounds.cpp holds the table
// that puts them together, one row per background.

#include "backgrounds.h"
#include "rgb_canvas.h"

namespace assets::tools {

// What a stage paints with: the canvas, the scene's noise and its
// scattering (drawn from in stage order, so the order is part of the
// picture), and the row where the sky ends and land or water begins.
struct Painting {
    RgbCanvas& c;
    const Noise& noise;
    Rng& rng;
    int skyRows;
};

// A sky pixel at (x, y), `t` of the way down the sky's colour ramp, given
// the ramp's colour there. It reads only the noise.
using SkyLight = Rgb (*)(const Painting& p, int x, int y, double t, Rgb ramp);
using Stage = void (*)(const Painting& p);

// back1: a low sun behind long thin clouds, and the sea beneath it.
Rgb SunsetLight(const Painting& p, int x, int y, double t, Rgb ramp);
void SunsetSea(const Painting& p);

// back2: a soft sun and cirrus, and five ridges fading into the mist.
Rgb MistLight(const Painting& p, int x, int y, double t, Rgb ramp);
void MistyRidges(const Painting& p);

// back3: afterglow and streaks of cloud, the first stars, two rows of
// towers and the lit embankment.
Rgb DuskLight(const Painting& p, int x, int y, double t, Rgb ramp);
void DuskStars(const Painting& p);
void Skyline(const Painting& p);
void Embankment(const Painting& p);

// back4: cumulus under a high sun, far hills and a wood, the meadow and
// its flowers.
Rgb SummerLight(const Painting& p, int x, int y, double t, Rgb ramp);
void HillsAndWood(const Painting& p);
void Meadow(const Painting& p);
void Flowers(const Painting& p);

// back5: the Milky Way, stars, the aurora's curtains and the pines on the
// far shore.
Rgb NightLight(const Painting& p, int x, int y, double t, Rgb ramp);
void NightStars(const Painting& p);
void Aurora(const Painting& p);
void ShorePines(const Painting& p);

}  // namespace assets::tools
