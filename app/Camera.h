// The camera that maps the fixed 800 by 600 logical view onto the window.
#pragma once

#include "render/Sprite.h"

// Keeps the window at 4:3 (width ruling) with the logical origin at its centre, y up.
class Camera {
public:
    // Applies a window size from GLUT: forces 4:3 and sets the viewport and both matrices.
    void reshape(int w, int h);

    Vec3 position; // only z is used: the depth shift of the view
    int width = 800;
    int height = 600;
};

extern Camera mainCamera;
// The camera that reshape events drive; null until start-up points it at mainCamera.
extern Camera* activeCamera;
