#pragma once
// The demo window: a canvas showing a background photograph, with the watch
// case (following the pointer, its clock markers lit) and a bouncing product
// photograph alpha-blended onto it in software. The caption shows how long
// each blend took.
//
// Its controls, event handlers and scene state are all private; the toolkit
// raises the handlers, and tests reach all three through frmDemoControls
// (tests/support/demo_controls.h). The controls:
//
// | name                      | kind               | parent    | role                                    | interval |
// |---------------------------|--------------------|-----------|-----------------------------------------|----------|
// | picBlend                  | picture box, shown | window    | the canvas; MouseMove moves the case    |          |
// | picSwan                   | picture box        | window    | working copy of the watch case          |          |
// | NewModel                  | picture box        | picBlend  | working copy of the product photograph  |          |
// | WatchCase                 | picture box, off   | window    | the watch case; holds Timer3 and Timer4 |          |
// | Back1                     | picture box        | window    | background photograph 1                 |          |
// | Back2, Back3, back4, Back5| picture boxes      | picBlend  | background photographs 2 to 5           |          |
// | ModelA .. ModelD          | picture boxes      | window    | the four product photographs            |          |
// | HScroll2                  | scroll bar         | window    | its Value is the opacity of every blend |          |
// | Check1                    | check box          | window    | its Value is the blit's Flags: mask on  |          |
// | Timer1                    | timer              | window    | second tick: markers, case, pulse       | 1000 ms  |
// | Timer2                    | timer              | window    | product photograph by the minute        | 10000 ms |
// | Timer3                    | timer              | WatchCase | background by the minute                | 20000 ms |
// | Timer4                    | timer              | WatchCase | the sprite moves one step               | 200 ms   |
// | markers (S, M, H)         | 132 shapes         | picBlend  | seconds, minutes and hours on the dial  |          |
//
// Every picture box but picBlend is hidden.

#include <cstdint>

#include "platform/gdi.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/picture_box.h"
#include "window/clock_markers.h"
#include "window/scene_state.h"
#include "window/services.h"

namespace test_support {
struct frmDemoControls;
}

namespace window {

class frmDemo : public toolkit::Form {
public:
    // Builds the window and every control with its layout values and
    // pictures; the timers start counting. Call Start() to run Load and show.
    explicit frmDemo(window::Services services = window::Services::System());
    ~frmDemo() override;

    // Runs Load, then shows the window maximised.
    void Start();

    // Blends (SrcX, SrcY, DstW, DstH) of SrcDC onto DstDC at (DstX, DstY);
    // see compositing::KivAlphaBlend. The second marker keeps up with the
    // clock after every row. Returns 0.
    std::int32_t KivAlphaBlend(platform::HDC DstDC, std::int32_t DstX, std::int32_t DstY,
                               std::int32_t DstW, std::int32_t DstH, platform::HDC SrcDC,
                               std::int32_t SrcX, std::int32_t SrcY, std::uint8_t Alpha,
                               std::int32_t TransColor, std::int32_t Flags);

private:
    friend struct test_support::frmDemoControls;  // the tests' one way inside

    // Event handlers: Start raises Form_Load, the controls the others.
    void Form_Load();
    void Timer1_Timer();  // every second: markers, case, pulse
    void Timer2_Timer();  // every 10 s: product photograph by the minute
    void Timer3_Timer();  // every 20 s: background by the minute
    void Timer4_Timer();  // every 200 ms: the sprite moves
    void picBlend_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void HScroll2_Change();
    void HScroll2_Scroll();

    // The controls. Declaration order matters: parents before children,
    // the canvas before the markers drawn on it.
    toolkit::PictureBox picBlend;   // the canvas
    toolkit::PictureBox picSwan;    // working copy of the watch case
    toolkit::PictureBox NewModel;   // working copy of the product photograph
    toolkit::PictureBox WatchCase;  // picture stores, hidden
    toolkit::PictureBox Back1, Back2, Back3, back4, Back5;
    toolkit::PictureBox ModelA, ModelB, ModelC, ModelD;
    toolkit::HScrollBar HScroll2;  // its Value is the opacity of every blend
    toolkit::CheckBox Check1;      // its Value is the blit's Flags: mask on
    toolkit::Timer Timer1, Timer2, Timer3, Timer4;
    MarkerRings markers;  // S, M and H

    void DrawCase();
    void DrawModel();
    void StepModel();
    void ShowTimeMarkers();
    void ShowSecondMarker();
    void ShiftMarkers();
    void SavePrevCase();
    void ShowElapsed();

    window::Services services_;
    SceneState state_;
};

}  // namespace window
