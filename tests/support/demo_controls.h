#pragma once
// The tests' one way to the private controls of a frmDemo: each control
// by its own name, as a reference into the window.

#include "window/demo_window.h"

namespace test_support {

struct frmDemoControls {
    explicit frmDemoControls(window::frmDemo& f)
        : picBlend(f.picBlend),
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
