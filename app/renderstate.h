// The render-state switches set once at start-up: swap interval, culling, depth and alpha test.
#pragma once

#include "platform/swapcontrol.h"

void setCulling(bool on);
// With depth off only the depth test is disabled and the alpha flag is ignored.
void setDepthTest(bool depth, bool alpha);

// The state that stays the same for the whole run, set once the window exists: mid-grey clear
// colour, smooth shading, filled polygons, no culling, depth or alpha test, no vertical sync
// where that can be switched, normalised normals.
void setFixedRenderState();
