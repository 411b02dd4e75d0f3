// The entry function: opens the window, routes GLUT's events and hands over to the main loop.
#include "app/Camera.h"
#include "app/FrameDemand.h"
#include "app/FramePacer.h"
#include "app/callbacks.h"
#include "app/datadir.h"
#include "app/options.h"
#include "app/renderstate.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/refreshrate.h"
#include "platform/swapcontrol.h"
#include "platform/windowguard.h"
#include "platform/windowidentity.h"
#include "screens/StartState.h"

#include <GL/freeglut.h>
#include <cstdlib>

namespace {
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
// Puts the logical plane z = 0 in the middle of the 0..100 depth range.
constexpr float CAMERA_DEPTH = -50.0f;
} // namespace

int main(int argc, char** argv) {
    guardProcess();
    // --version, --help and a wrong option end here, before GLUT needs a display.
    if (const int status = applyOptions(argc, argv); status >= 0) {
        return status;
    }
    enterDataFolder();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // As large to the eye on a scaled desktop as at 100 %, and drawn at that many pixels.
    const double scale = displayScale();
    glutInitWindowSize(static_cast<int>(WINDOW_WIDTH * scale + 0.5),
                       static_cast<int>(WINDOW_HEIGHT * scale + 0.5));
    glutCreateWindow("Fumora");
    // The class, process and icon the desktop ties to the menu entry.
    identifyWindow();
    // Closing the window ends through exit(), so static clean-up runs on every way out.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    // And so does a window destroyed by another program.
    guardWindow();
    watchKeyboard();
    followDisplayScale();

    // Before the reshape callback exists, so the very first reshape already sees these.
    mainCamera.position.z = CAMERA_DEPTH;
    activeCamera = &mainCamera;
    installCallbacks();

    // Loads the splash: the first console line of a run.
    switchTo(&startState);

    setFixedRenderState();
    // Only with --vsync: the bare command keeps drawing as fast as it can. Where the swap
    // interval cannot be set, the frames are paced at the display's rate instead; the still
    // pictures are drawn when they change.
    if (vsyncAsked()) {
        setSwapInterval(true);
        const int refreshRate = swapControlAvailable ? 0 : displayRefreshRate();
        framePacer.setRate(
            pacedFrameRate(framesPerSecondAsked(), true, swapControlAvailable, refreshRate));
        frameDemand.setStillScreensOnDemand(true);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glutMainLoop();
    return 0;
}
