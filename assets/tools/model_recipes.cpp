#include "model_recipes.h"

#include <iterator>

namespace assets::tools {

using enum StrapKind;
using enum StrapGrain;
using enum CaseShape;
using enum BezelMarks;
using enum IndexStyle;

namespace {

constexpr QColor kNone;  // a colour the row does not use
constexpr Metal kNoMetal{};
constexpr QColor kTan(122, 70, 36), kCreamThread(236, 222, 190);
constexpr QColor kBlackLeather(38, 34, 32), kBlackThread(60, 56, 52);
constexpr QColor kRubber(46, 48, 52);
const QColor kRubberRidge = kRubber.lighter(115);
constexpr QColor kOrange(250, 120, 30);  // the chronograph's accent
constexpr QColor kWhite(235, 235, 235);
constexpr Metal kDiverRehaut{{120, 124, 132}, {70, 72, 78}, {30, 30, 34}};
constexpr Metal kChronoRehaut{{90, 92, 96}, {40, 42, 46}, {10, 10, 12}};
constexpr Metal kInk{{28, 26, 26}, {28, 26, 26}, {28, 26, 26}};
constexpr Metal kWhiteMetal{{255, 255, 255}, {228, 228, 228}, {170, 170, 170}};
constexpr Metal kBluedSteel{{90, 110, 200}, {34, 58, 150}, {16, 24, 70}};
constexpr Metal kOrangeCap{{255, 180, 110}, kOrange, {150, 60, 10}};

constexpr SubdialLook kCream{.radius = 10,
                             .face = {228, 216, 190},
                             .faceMid = kNone,
                             .faceEdge = kNone,
                             .rim = {150, 120, 70},
                             .rimWidth = 0.8,
                             .ticks = {90, 80, 60},
                             .tickWidth = 0.5,
                             .handLength = 8.5,
                             .handTail = 2,
                             .handWidth = 0.9};
constexpr SubdialLook kSunk{.radius = 10.5,
                            .face = {22, 24, 28},
                            .faceMid = {30, 32, 38},
                            .faceEdge = {60, 64, 70},
                            .rim = {150, 152, 158},
                            .rimWidth = 0.9,
                            .ticks = {200, 200, 200},
                            .tickWidth = 0.6,
                            .handLength = 8,
                            .handTail = 1.5,
                            .handWidth = 1.1};

// clang-format off
//    at   hand at  colour          look
const Subdial kSmallSeconds[] = {
    {180,  130,     {60, 46, 30},   kCream},
};
const Subdial kRegisters[] = {
    {90,   40,      kWhite,         kSunk},
    {180,  150,     kOrange,        kSunk},
    {270,  260,     kWhite,         kSunk},
};
// clang-format on

}  // namespace

// Every table's rows, top to bottom: the diver (model_a), the dress watch
// (model_b), the rectangular watch (model_c), the chronograph (model_d).
// clang-format off
const Frame kFrames[] = {
    //   w    h   centre      metal
    {176, 266, {86, 133},  Steel()},
    {184, 258, {90, 130},  Gold()},
    {170, 328, {82, 164},  RoseGold()},
    {168, 262, {80, 131},  BlackSteel()},
};

const Strap kStraps[] = {
    // kind     width top bottom links leather        thread        holes buckle       grain
    {kBracelet, 68,   4,  262,   7,    kNone,         kNone,        0,    {0, 0, 0},   kSmooth},
    {kLeather,  56,   7,  254,   0,    kTan,          kCreamThread, 4,    {66, 4, 18}, kSmooth},
    {kLeather,  60,   11, 322,   0,    kBlackLeather, kBlackThread, 5,    {70, 8, 20}, kCroc},
    {kLeather,  60,   4,  258,   0,    kRubber,       kRubberRidge, 5,    {0, 0, 0},   kGrooves},
};

const Case kCases[] = {
    // shape     half w half h body corner lug reach crown: gap length height pushers
    {kRound,     58,    58,    59,  0,     18,       {5, 16, 20},               false},
    {kRound,     56,    56,    56,  0,     14,       {4, 14, 16},               false},
    {kRectangle, 46,    62,    0,   10,    0,        {5, 12, 12},               false},
    {kRound,     56,    56,    56,  0,     16,       {4, 14, 18},               true},
};

const Bezel kBezels[] = {
    // outer inner spin marks        rehaut: outer metal          spin
    {61,    51,   15,  kDiveScale,   47,            kDiverRehaut,  30},
    {55,    50,   10,  kPlain,       0,             kNoMetal,      0},
    {0,     0,    0,   kPlain,       0,             kNoMetal,      0},
    {55,    47,   20,  kTachymeter,  47,            kChronoRehaut, 0},
};

const Dial kDials[] = {
    // half w half h base             sunburst date   crystal
    {44,      44,    {16, 44, 104},   true,    true,  44},
    {49,      49,    {236, 226, 202}, false,   false, 49},
    {31,      50,    {232, 226, 212}, false,   false, 0},
    {42,      42,    {36, 40, 46},    false,   false, 46},
};

const Track kTracks[] = {
    // outer inner colour        width rings  ticks
    {0,     0,    kNone,        0,    false, false},
    {3,     6,    {90, 80, 60}, 0.6,  true,  true},
    {5,     8,    {40, 36, 34}, 0.6,  true,  false},
    {1,     4,    kOrange,      0.8,  false, true},
};

const Indices kIndices[] = {
    // style          metal        inner outer width quarter twelve: width from split
    {kLumePlots,      kNoMetal,    0,    0,    0,    0,               0,    0,   0},
    {kAppliedBatons,  Gold(),      18,   8,    2.6,  3.6,             2.6,  20,  3},
    {kPrintedBatons,  kInk,        21,   9,    1.8,  3.2,             3.2,  21,  0},
    {kAppliedBatons,  kWhiteMetal, 13,   5,    2.8,  0,               4,    13,  0},
};

const std::span<const Subdial> kSubdials[] = {{}, kSmallSeconds, {}, kRegisters};

const Hands kHands[] = {
    // hour       minute        fill             edge             cap  cap metal
    {{26, 7, 5},  {38, 5.5, 6}, {226, 232, 214}, {150, 154, 160}, 3.0, Steel()},
    {{27, 6, 4},  {41, 5, 5},   {214, 172, 88},  {120, 84, 30},   2.6, Gold()},
    {{22, 5, 4},  {36, 4, 5},   {34, 58, 150},   {16, 24, 70},    2.2, kBluedSteel},
    {{24, 6, 4},  {36, 4.6, 5}, {236, 236, 236}, {80, 80, 80},    2.6, kOrangeCap},
};

const Seconds kSeconds[] = {
    // at  length tail colour        width pip at
    {180,  40,    10,  {220, 40, 30}, 1.2,  28},
    {0,    0,     0,   kNone,         0,    0},
    {0,    0,     0,   kNone,         0,    0},
    {210,  40,    9,   kOrange,       1.1,  0},
};
// clang-format on

static_assert(std::size(kFrames) == kModelCount);
static_assert(std::size(kStraps) == kModelCount);
static_assert(std::size(kCases) == kModelCount);
static_assert(std::size(kBezels) == kModelCount);
static_assert(std::size(kDials) == kModelCount);
static_assert(std::size(kTracks) == kModelCount);
static_assert(std::size(kIndices) == kModelCount);
static_assert(std::size(kSubdials) == kModelCount);
static_assert(std::size(kHands) == kModelCount);
static_assert(std::size(kSeconds) == kModelCount);

}  // namespace assets::tools
