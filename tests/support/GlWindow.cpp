// Test support: the window every GL test draws into.
#include "support/GlWindow.h"

#include "app/Camera.h"

#include <GL/freeglut.h>
#include <chrono>
#include <cmath>
#include <unistd.h>

// Opens one GLUT window on the first call and lets tests wait on its events and read its pixels
// back. The static flag makes later calls return at once, so each test can call this first.
void openTestWindow() {
    static bool open = false;
    if (open) {
        return;
    }
    int argc = 1;
    char name[] = "fumora-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("Fumora test");
    // freeglut refuses to dispatch events for a window without a display callback.
    glutDisplayFunc([] {});
    waitUntilShown();
    mainCamera.position.z = -50.0f;
    mainCamera.reshape(800, 600);
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
    open = true;
}

bool pumpEventsUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    for (;;) {
        glutMainLoopEvent();
        // Tested before the deadline, so even a wait of 0 seconds dispatches events once and
        // checks once.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        usleep(5000);
    }
}

Rgba readPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glFinish();
    // A swap leaves the back buffer undefined, so pixels have to be read after drawing and before
    // glutSwapBuffers().
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

Rgba readLogicalPixel(float x, float y) {
    // The logical origin is the view's centre: (0, 0) reads pixel (400, 300). Rounding down keeps
    // x = -400.5 at -1, outside the window, where a bare cast would give column 0.
    return readPixel(static_cast<int>(std::floor(400.0f + x)),
                     static_cast<int>(std::floor(300.0f + y)));
}

std::string fixturePath(const std::string& name) {
    return std::string(FUMORA_FIXTURES_DIR) + "/" + name;
}
