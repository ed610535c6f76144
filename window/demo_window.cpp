/*
 * Runs the scene from four timers, the pointer and the opacity bar. Pictures go from the hidden
 * stores into three working boxes, and the case and the sprite are then blended from two of these
 * onto the third, the canvas. The handlers share state_: whoever draws the case at a new place
 * must then shift the markers and save the position, in that order. CurMinute, set on the second
 * tick, selects the pictures, and LastAlpha tells the pulse which way it is going.
 */
#include "window/demo_window.h"

#include <utility>

#include <QString>

#include "assets/pictures.h"
#include "compositing/alpha_blend_blit.h"
#include "runtime/checked_arithmetic.h"
#include "toolkit/fatal_error.h"
#include "picture/picture.h"
#include "window/model_sprite.h"
#include "window/picture_schedule.h"

namespace window {
namespace {

// Layout constants.
constexpr std::int32_t kMaskColor = 0xFF00FF;  // magenta, in either byte order
constexpr int kOpacityStart = 128;
constexpr int kOpacityMax = 255;
constexpr int kOpacityLargeChange = 16;
constexpr int kPulseStep = 15;
// From 0 the steps of 15 land exactly on 255, but from the start value 128 they reach 248, where
// another step would give 263, outside the bar's range.
constexpr int kPulseTop = 245;  // a rising value above this goes straight to the maximum
constexpr std::int16_t kModelStep = 10;
constexpr int kSecondMs = 1000, kModelScheduleMs = 10000, kBackgroundScheduleMs = 20000,
              kModelStepMs = 200;

// The boxes whose hDC is used as source or target of a blend take these settings; the stores are
// only asked for their picture.
constexpr toolkit::PictureBox::Settings kWorkingBox{true, true};  // AutoRedraw, AutoSize
constexpr toolkit::PictureBox::Settings kStore{false, true};

// Restored placement of the window in the layout, in pixels.
const QRect kRestoredPlacement(198, 49, 933, 743);

// The schedule's one way of showing a store's picture: the picture `box`
// showed before is then let go by its store, its pixels handed back to the
// system, unless another box still shows it.
void ShowFromStore(toolkit::PictureBox& box, const toolkit::PictureBox& store) {
    box.SetPicture(store.GetPicture());
    // Has to follow SetPicture, because until then the box itself still holds the old picture.
    picture::ForgetUnheldPictures();
}

}  // namespace

// Members are built in the order the header declares them, whatever the order of this list.
// WatchCase must therefore stay declared before Timer3 and Timer4, and picBlend before the markers
// and the boxes that take it as parent.
frmDemo::frmDemo(window::Services services)
    : picBlend(this, kWorkingBox),
      picSwan(this, kWorkingBox),
      NewModel(&picBlend, kWorkingBox),
      WatchCase(this, kStore),
      Back1(this, kStore),
      Back2(&picBlend, kStore),
      Back3(&picBlend, kStore),
      back4(&picBlend, kStore),
      Back5(&picBlend, kStore),
      ModelA(this, kStore),
      ModelB(this, kStore),
      ModelC(this, kStore),
      ModelD(this, kStore),
      HScroll2(this, 0, kOpacityMax, kOpacityLargeChange, kOpacityStart),
      Check1(this, QStringLiteral("Use MaskColor"), 1),
      Timer1(this, kSecondMs),
      Timer2(this, kModelScheduleMs),
      Timer3(&WatchCase, kBackgroundScheduleMs),
      Timer4(&WatchCase, kModelStepMs),
      markers(CreateMarkers(picBlend)),
      services_(std::move(services)) {
    SetRestoredPlacement(kRestoredPlacement);
    SetIcon(picture::LoadIcon(QString(assets::kIcon)));
    picBlend.move(0, 0);
    for (toolkit::PictureBox* hidden : {&picSwan, &NewModel, &WatchCase, &Back1, &Back2, &Back3,
                                        &back4, &Back5, &ModelA, &ModelB, &ModelC, &ModelD})
        hidden->hide();
    WatchCase.setEnabled(false);

    // The pictures every store carries from the start, each decoded when
    // first shown and let go again once nothing shows it: a background
    // costs 3 MB decoded.
    const std::pair<toolkit::PictureBox*, const char*> stores[] = {
        {&WatchCase, assets::kWatchCase}, {&Back1, assets::kBack1},   {&Back2, assets::kBack2},
        {&Back3, assets::kBack3},         {&back4, assets::kBack4},   {&Back5, assets::kBack5},
        {&ModelA, assets::kModelA},       {&ModelB, assets::kModelB}, {&ModelC, assets::kModelC},
        {&ModelD, assets::kModelD},
    };
    for (const auto& [box, path] : stores) box->SetPicture(picture::PictureOf(QString(path)));

    // The handlers capture this, so the window must stay at its address while they are set. They
    // are attached after HScroll2 has taken its start value, so that value cannot cause a blend
    // before Form_Load has filled the working boxes.
    picBlend.MouseMove = [this](std::int16_t b, std::int16_t s, float x, float y) {
        picBlend_MouseMove(b, s, x, y);
    };
    HScroll2.Change = [this] { HScroll2_Change(); };
    HScroll2.Scroll = [this] { HScroll2_Scroll(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.OnTimer = [this] { Timer2_Timer(); };
    Timer3.OnTimer = [this] { Timer3_Timer(); };
    Timer4.OnTimer = [this] { Timer4_Timer(); };
}

frmDemo::~frmDemo() = default;

void frmDemo::Start() {
    toolkit::RunHandler([this] { Form_Load(); });
    ShowMaximized();
}

std::int32_t frmDemo::KivAlphaBlend(platform::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                                    std::int32_t DstW, std::int32_t DstH, platform::HDC SrcDC,
                                    std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                                    std::int32_t TransColor, std::int32_t Flags) {
    return compositing::KivAlphaBlend(DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, Alpha,
                                      TransColor, Flags, [this] { ShowSecondMarker(); });
}

// --- Start-up ---------------------------------------------------------------

void frmDemo::Form_Load() {
    // The working boxes need their pictures first, since the positions computed below come from
    // their sizes.
    picBlend.SetPicture(Back1.GetPicture());
    picSwan.SetPicture(WatchCase.GetPicture());
    NewModel.SetPicture(ModelB.GetPicture());
    // Half the size as centre puts the case in the canvas's top left corner: a width of 300 gives
    // CaseX 150, and DrawCase subtracts 150 again.
    state_.CaseX = picSwan.ScaleWidth() / 2;
    state_.CaseY = picSwan.ScaleHeight() / 2;
    // The sprite starts just right of and below the area the case covers.
    state_.ModelX = runtime::RoundToInt32(NewModel.ScaleWidth() / 2.0 + picSwan.OuterWidth());
    state_.ModelY = runtime::RoundToInt32(NewModel.ScaleHeight() / 2.0 + picSwan.OuterHeight());
    DrawCase();
    // Without this the saved position would still be 0, and the first ShiftMarkers would move the
    // markers by the whole of CaseX and CaseY.
    SavePrevCase();
    services_.randomize();
    state_.ModelDir = ModelDirFromDraw(services_.rnd());
    state_.ModelStep = kModelStep;
    // Lies below the bar's start value, so the first Timer1 tick takes the opacity as rising and
    // goes from 128 to 143.
    state_.LastAlpha = 0;
}

// --- The two composites -----------------------------------------------------

void frmDemo::DrawCase() {
    picBlend.Cls();
    // Read after Cls, so the time in the caption leaves out the clearing.
    state_.DrawStart = services_.tickCount();
    const platform::HDC dst = picBlend.hDC();
    const float width = picSwan.ScaleWidth();
    const float height = picSwan.ScaleHeight();
    const platform::HDC src = picSwan.hDC();
    const std::int16_t opacity = HScroll2.Value();
    const std::int16_t flags = Check1.Value();

    const std::int32_t halfW = runtime::RoundToInt32(width) / 2;
    const std::int32_t halfH = runtime::RoundToInt32(height) / 2;
    // Fits a byte because the bar runs from 0 to kOpacityMax; a larger maximum would break this.
    const auto alpha = runtime::Narrow<std::uint8_t>(opacity);
    const std::int32_t w = runtime::RoundToInt32(width);
    const std::int32_t h = runtime::RoundToInt32(height);
    // Turns the centre into a left edge, rounding only after the subtraction because pointer
    // positions may be fractional. With a width of 301 and CaseX 400, halfW is 150 and x is 250.
    const std::int32_t x = runtime::RoundToInt32(static_cast<double>(state_.CaseX) - halfW);
    const std::int32_t y = runtime::RoundToInt32(static_cast<double>(state_.CaseY) - halfH);
    KivAlphaBlend(dst, x, y, w, h, src, 0, 0, alpha, kMaskColor, flags);
    ShowElapsed();
}

// Unlike DrawCase this does not clear the canvas first, so the sprite is blended onto whatever is
// there, the case and earlier sprite steps included.
void frmDemo::DrawModel() {
    state_.DrawStart = services_.tickCount();
    const platform::HDC dst = picBlend.hDC();
    const std::int32_t w = runtime::RoundToInt32(NewModel.ScaleWidth());
    const std::int32_t h = runtime::RoundToInt32(NewModel.ScaleHeight());
    const platform::HDC src = NewModel.hDC();
    const auto alpha = runtime::Narrow<std::uint8_t>(HScroll2.Value());
    const std::int32_t flags = Check1.Value();
    // An odd size puts the extra column or row right of or below the centre.
    const std::int32_t x = runtime::CheckedSub(state_.ModelX, w / 2);
    const std::int32_t y = runtime::CheckedSub(state_.ModelY, h / 2);
    KivAlphaBlend(dst, x, y, w, h, src, 0, 0, alpha, kMaskColor, flags);
    ShowElapsed();
    // Comes after ShowElapsed, so the repaint is not counted in the caption's time.
    picBlend.Refresh();
}

void frmDemo::ShowElapsed() {
    const std::int32_t elapsed = ElapsedTicks(state_.DrawStart, services_.tickCount());
    SetCaption(QString::number(elapsed) + QStringLiteral(" ms"));
}

// --- Second tick, pointer tracking and the opacity pulse ----------------------

void frmDemo::Timer1_Timer() {
    ShowTimeMarkers();
    DrawCase();  // with the opacity of the previous tick
    ShiftMarkers();
    SavePrevCase();

    // Each changing write raises Change, which blends the sprite at once.
    const std::int16_t v = HScroll2.Value();
    // The direction is not stored but follows from comparing the opacity with the one seen a tick
    // earlier. Going up, 240 becomes 255; the next tick still sees a rise and writes 255 again;
    // the one after finds 255 equal to LastAlpha and turns down to 240.
    if (v > state_.LastAlpha) {
        state_.LastAlpha = v;
        if (v > kPulseTop)
            HScroll2.SetValue(kOpacityMax);
        else
            HScroll2.SetValue(runtime::CheckedAdd<std::int16_t>(v, kPulseStep));
    } else {
        state_.LastAlpha = v;
        if (v >= kPulseStep) HScroll2.SetValue(runtime::CheckedSub<std::int16_t>(v, kPulseStep));
        // Reads the bar again because the line above may just have taken it from 15 to 0.
        // LastAlpha must then be 0 and not 15: the next tick would otherwise find 15 equal to 15
        // and go down again, and the pulse would never climb.
        if (HScroll2.Value() == 0) {
            HScroll2.SetValue(kPulseStep);
            state_.LastAlpha = 0;
        }
    }
}

void frmDemo::picBlend_MouseMove(std::int16_t, std::int16_t, float X, float Y) {
    state_.CaseX = X;
    state_.CaseY = Y;
    DrawCase();
    // Needs both the new and the saved position, so it must come before SavePrevCase, after which
    // the X difference is 0.
    ShiftMarkers();
    SavePrevCase();
}

// --- The sprite ---------------------------------------------------------------

void frmDemo::Timer4_Timer() {
    StepModel();
    DrawModel();
}

// Reached from the user's changes and from the pulse in Timer1_Timer alike. It blends the sprite
// where it stands, without a step.
void frmDemo::HScroll2_Change() { DrawModel(); }
void frmDemo::HScroll2_Scroll() { HScroll2_Change(); }

void frmDemo::StepModel() {
    // The sizes are read at each step because Timer2 and Timer3 can give NewModel and the canvas
    // another picture, and both boxes size themselves to it.
    window::StepModel(state_, {NewModel.OuterWidth(), NewModel.OuterHeight(), picBlend.OuterWidth(),
                               picBlend.OuterHeight()});
}

// --- Picture schedule -----------------------------------------------------------

void frmDemo::Timer2_Timer() {
    // Uses the minute stored by the last Timer1 tick, not the clock, so the pictures agree with
    // the lit minute marker.
    const auto row = ModelForMinute(state_.CurMinute);
    if (!row) return;
    // Indexed by the enum's value, so the order must match ModelPicture: kModelB is 1 and picks
    // ModelB. The new picture reaches the canvas with the next DrawModel.
    toolkit::PictureBox* const stores[] = {&ModelA, &ModelB, &ModelC, &ModelD};
    ShowFromStore(NewModel, *stores[static_cast<int>(*row)]);
}

void frmDemo::Timer3_Timer() {
    const auto row = BackgroundForMinute(state_.CurMinute);
    if (!row) return;
    // The order must match Background in the same way. Here the canvas itself takes the picture,
    // with no working copy between.
    toolkit::PictureBox* const stores[] = {&Back1, &Back2, &Back3, &back4, &Back5};
    ShowFromStore(picBlend, *stores[static_cast<int>(*row)]);
}

// --- Markers ----------------------------------------------------------------------

void frmDemo::ShowTimeMarkers() { window::ShowTimeMarkers(markers, state_, services_.now); }
// The namespace has to be spelled out in these forwarders, since the member of the same name hides
// the free function. This one also runs as the row callback of both composites.
void frmDemo::ShowSecondMarker() { window::ShowSecondMarker(markers, state_, services_.now); }
void frmDemo::ShiftMarkers() { window::ShiftMarkers(markers, state_); }
void frmDemo::SavePrevCase() { window::SavePrevCase(state_); }

}  // namespace window
