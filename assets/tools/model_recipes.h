#pragma once
// What the four watch pictures are made of, part by part: one table per
// part, one row per model, in the order of `Model`. The painting routines
// (model_parts.h) take every measure and colour that differs between
// models from these rows; what stays in a routine is the look of a feature
// one model alone has (a dive scale, croc grain, lume plots).
// Lengths are in pixels; angles in degrees, 0 at twelve, clockwise.

#include <QColor>
#include <QPointF>
#include <span>

#include "watch_parts.h"

namespace assets::tools {

// The models, in the order of every table's rows.
enum Model : int { kDiver, kDress, kRectangular, kChronograph, kModelCount };

// The picture's size, the case's centre and the case's metal.
struct Frame {
    int width, height;
    QPointF centre;
    Metal metal;
};

// The strap, two pieces `width` wide above and below the centre, from
// `top` down to `bottom`: bracelet links, or leather whose lower piece ends
// in a tip with `holes`, its upper end through a buckle (`buckle.width` 0
// for none). The grain lies over the pieces.
enum class StrapKind { kBracelet, kLeather };
enum class StrapGrain { kSmooth, kCroc, kGrooves };
struct BuckleSize {
    double width, top, height;
};
struct Strap {
    StrapKind kind;
    double width, top, bottom;
    int links;
    QColor leather, thread;
    int holes;
    BuckleSize buckle;
    StrapGrain grain;
};

// The case: round of radius `halfWidth` (= `halfHeight`), with lugs
// reaching `lugReach` past it and a middle of `bodyRadius`; or a rectangle
// with `corner`-rounded corners and shoulders. The crown sits `crown.gap`
// beyond the right-hand side; chronograph pushers beside it on request.
enum class CaseShape { kRound, kRectangle };
struct CrownSize {
    double gap, length, height;
};
struct Case {
    CaseShape shape;
    double halfWidth, halfHeight;
    double bodyRadius, corner, lugReach;
    CrownSize crown;
    bool pushers;
};

// The bezel: a polished ring from `outer` in to `inner` turned by `spin`
// (`outer` 0 for none) with its marks, then the rehaut, a ring from
// `rehautOuter` in to the dial (0 for none).
enum class BezelMarks { kPlain, kDiveScale, kTachymeter };
struct Bezel {
    double outer, inner, spin;
    BezelMarks marks;
    double rehautOuter;
    Metal rehaut;
    double rehautSpin;
};

// The dial, the shape of its case: a radius `halfWidth` (= `halfHeight`)
// or a rectangle `halfWidth` by `halfHeight` about the centre, in `base`;
// a sunburst finish, a date window at three, and the crystal's reflection
// (round: of radius `crystal`).
struct Dial {
    double halfWidth, halfHeight;
    QColor base;
    bool sunburst, date;
    double crystal;
};

// The minute track, between `outer` and `inner` pixels in from the dial's
// edge: two rings following the dial's outline, 60 ticks, or both
// (`inner` 0 for no track).
struct Track {
    double outer, inner;
    QColor colour;
    double width;
    bool rings, ticks;
};

// The hour marks: lume plots, applied metal batons, or batons printed in
// the metal's `mid` tone. Batons run from `inner` to `outer` pixels in from
// the dial's edge, `width` wide, `quarterWidth` at three, six and nine (0
// for none there), and at twelve `twelveWidth` wide from `twelveInner`,
// doubled `twelveSplit` degrees either side when that is not 0.
enum class IndexStyle { kLumePlots, kAppliedBatons, kPrintedBatons };
struct Indices {
    IndexStyle style;
    Metal metal;
    double inner, outer, width, quarterWidth, twelveWidth, twelveInner, twelveSplit;
};

// How a subdial looks: a face of `radius`, flat in `face`, or sunk from
// `face` through `faceMid` to `faceEdge` when `faceEdge` is valid; a rim,
// twelve ticks and a thin hand.
struct SubdialLook {
    double radius;
    QColor face, faceMid, faceEdge, rim;
    double rimWidth;
    QColor ticks;
    double tickWidth, handLength, handTail, handWidth;
};
// A subdial `at` degrees round the dial, half its radius out, its hand at
// `handAngle` in `hand`.
struct Subdial {
    double at, handAngle;
    QColor hand;
    SubdialLook look;
};

// The hands at ten past ten, hour and minute tapered, and the cap over
// the pivot.
struct HandSize {
    double length, width, tail;
};
struct Hands {
    HandSize hour, minute;
    QColor fill, edge;
    double capRadius;
    Metal cap;
};

// The centre seconds hand (`length` 0 for none), with a lume pip `pipAt`
// from the centre (0 for none).
struct Seconds {
    double angle, length, tail;
    QColor colour;
    double width, pipAt;
};

// Each holds kModelCount rows.
extern const Frame kFrames[];
extern const Strap kStraps[];
extern const Case kCases[];
extern const Bezel kBezels[];
extern const Dial kDials[];
extern const Track kTracks[];
extern const Indices kIndices[];
extern const std::span<const Subdial> kSubdials[];
extern const Hands kHands[];
extern const Seconds kSeconds[];

}  // namespace assets::tools
