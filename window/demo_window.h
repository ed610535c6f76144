#pragma once
// The demo window: a canvas showing a background photograph, with the watch
// case (following the pointer, its clock markers lit) and a bouncing product
// photograph alpha-blended onto it in software. The caption shows how long
// each blend took.

#include <cstdint>

#include "platform/gdi.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/picture_box.h"
#include "toolkit/services.h"
#include "window/clock_markers.h"
#include "window/scene_state.h"

namespace window {

class frmDemo : public toolkit::Form {
public:
    // Builds the window and every control with its layout values and
    // pictures; the timers start counting. Call Start() to run Load and show.
    explicit frmDemo(toolkit::Services services = toolkit::Services::System());
    ~frmDemo() override;

    // Runs Load, then shows the window maximised.
    void Start();

    // Blends (SrcX, SrcY, DstW, DstH) of SrcDC onto DstDC at (DstX, DstY);
    // see compositing::KivAlphaBlend. The second marker keeps up with the
    // clock after every row. Returns 0.
    std::int32_t KivAlphaBlend(gdi::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                               std::int32_t DstW, std::int32_t DstH, gdi::HDC SrcDC,
                               std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                               std::int32_t TransColor, std::int32_t Flags);

    // Event handlers. The toolkit raises them; tests may call them directly.
    void Form_Load();
    void Timer1_Timer();  // every second: markers, case, pulse
    void Timer2_Timer();  // every 10 s: product photograph by the minute
    void Timer3_Timer();  // every 20 s: background by the minute
    void Timer4_Timer();  // every 200 ms: the sprite moves
    void picBlend_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void HScroll2_Change();
    void HScroll2_Scroll();

    const SceneState& State() const { return state_; }
    SceneState& MutableState() { return state_; }  // for tests that set a scene up

    // The controls. Declaration order matters: parents before children,
    // the canvas before the markers drawn on it.
    toolkit::PictureBox picBlend;   // the canvas
    toolkit::PictureBox picSwan;    // working copy of the watch case
    toolkit::PictureBox NewModel;   // working copy of the product photograph
    toolkit::PictureBox WatchCase;  // picture stores, hidden
    toolkit::PictureBox Back1, Back2, Back3, back4, Back5;
    toolkit::PictureBox ModelA, ModelB, ModelC, ModelD;
    toolkit::HScrollBar HScroll2;   // its Value is the opacity of every blend
    toolkit::CheckBox Check1;       // its Value is the blit's Flags: mask on
    toolkit::Timer Timer1, Timer2, Timer3, Timer4;
    MarkerRings markers;            // S, M and H

private:
    void DrawCase();
    void DrawModel();
    void StepModel();
    void ShowTimeMarkers();
    void ShowSecondMarker();
    void ShiftMarkers();
    void SavePrevCase();
    void ShowElapsed();

    toolkit::Services services_;
    SceneState state_;
};

}  // namespace window
