#pragma once
// The tests' one way to the private parts of a frmDemo: each control by
// its own name, as a reference into the window; the scene state, for a
// test that reads it or sets a scene up; and the event handlers, raised
// directly instead of waiting for a timer or a pointer.

#include <cstdint>

#include "window/demo_window.h"
#include "window/scene_state.h"

namespace test_support {

struct frmDemoControls {
    explicit frmDemoControls(window::frmDemo& f)
        : form(f),
          state(f.state_),
          picBlend(f.picBlend),
          picSwan(f.picSwan),
          NewModel(f.NewModel),
          WatchCase(f.WatchCase),
          Back1(f.Back1),
          Back2(f.Back2),
          Back3(f.Back3),
          back4(f.back4),
          Back5(f.Back5),
          ModelA(f.ModelA),
          ModelB(f.ModelB),
          ModelC(f.ModelC),
          ModelD(f.ModelD),
          HScroll2(f.HScroll2),
          Check1(f.Check1),
          Timer1(f.Timer1),
          Timer2(f.Timer2),
          Timer3(f.Timer3),
          Timer4(f.Timer4),
          markers(f.markers) {}

    void Form_Load() { form.Form_Load(); }
    void Timer1_Timer() { form.Timer1_Timer(); }
    void Timer2_Timer() { form.Timer2_Timer(); }
    void Timer3_Timer() { form.Timer3_Timer(); }
    void Timer4_Timer() { form.Timer4_Timer(); }
    void picBlend_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
        form.picBlend_MouseMove(Button, Shift, X, Y);
    }
    void HScroll2_Change() { form.HScroll2_Change(); }
    void HScroll2_Scroll() { form.HScroll2_Scroll(); }

    window::frmDemo& form;
    window::SceneState& state;
    toolkit::PictureBox& picBlend;
    toolkit::PictureBox& picSwan;
    toolkit::PictureBox& NewModel;
    toolkit::PictureBox& WatchCase;
    toolkit::PictureBox &Back1, &Back2, &Back3, &back4, &Back5;
    toolkit::PictureBox &ModelA, &ModelB, &ModelC, &ModelD;
    toolkit::HScrollBar& HScroll2;
    toolkit::CheckBox& Check1;
    toolkit::Timer &Timer1, &Timer2, &Timer3, &Timer4;
    window::MarkerRings& markers;
};

}  // namespace test_support
