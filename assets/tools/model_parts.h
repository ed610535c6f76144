#pragma once
// One painting routine per part of a watch picture, each driven by its
// model's rows in model_recipes.h. A picture paints them in this order,
// back to front; each leaves the painter's pen and brush as it drew last.

#include <QPainter>

#include "model_recipes.h"

namespace assets::tools {

// The strap's two pieces, its buckle and its grain.
void PaintStrap(QPainter& p, Model m);
// Lugs or shoulders, pushers, the crown and the case itself.
void PaintCase(QPainter& p, Model m);
// The bezel ring with its marks, then the rehaut.
void PaintBezel(QPainter& p, Model m);
// The face, its finish, the minute track, the hour marks, the date window
// and the subdials.
void PaintDial(QPainter& p, Model m);
// Hour, minute and seconds hands, and the cap over them.
void PaintHands(QPainter& p, Model m);
// The reflection in the crystal.
void PaintCrystal(QPainter& p, Model m);

}  // namespace assets::tools
