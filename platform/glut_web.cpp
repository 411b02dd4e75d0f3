// GLUT in a page: emscripten's GLUT delivers the keys and the pointer; the loop, the clock, the
// canvas's size, fullscreen and the page's visibility are the page's own, defined here in place
// of emscripten's versions of the same calls.
#include <GL/freeglut.h>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {
constexpr const char* CANVAS = "#canvas";

void (*idleCallback)() = nullptr;
void (*displayCallback)() = nullptr;
void (*reshapeCallback)(int, int) = nullptr;
void (*statusCallback)(int) = nullptr;
int canvasWidth = 0;
int canvasHeight = 0;
// The page's monotonic clock (performance.now) when the game started.
const double startMs = emscripten_get_now();

// The canvas takes the size the page gives it, in device pixels; the game's view is letterboxed
// in it (the window of another shape on the desktop). A change reaches the reshape callback.
void fitCanvas() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    if (width < 1 || height < 1 || (width == canvasWidth && height == canvasHeight)) {
        return;
    }
    canvasWidth = width;
    canvasHeight = height;
    emscripten_set_canvas_element_size(CANVAS, width, height);
    if (reshapeCallback != nullptr) {
        reshapeCallback(width, height);
    }
}

// One update and one draw for each frame the browser shows: the game's own loop, whose idle
// pass on the desktop comes as often as the processor allows.
void frame() {
    fitCanvas();
    if (idleCallback != nullptr) {
        idleCallback();
    }
    if (displayCallback != nullptr) {
        displayCallback();
    }
}

// A page in a background tab or a minimised browser is a window iconified.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden && statusCallback != nullptr) {
        statusCallback(GLUT_HIDDEN);
    }
    return EM_FALSE;
}

bool fullscreen() {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
           status.isFullscreen;
}
} // namespace

extern "C" {

int glutGet(GLenum query) {
    switch (query) {
    case GLUT_ELAPSED_TIME:
        return static_cast<int>(emscripten_get_now() - startMs);
    case GLUT_FULL_SCREEN:
        return fullscreen() ? 1 : 0;
    case GLUT_WINDOW_WIDTH:
    case GLUT_SCREEN_WIDTH:
        return canvasWidth;
    case GLUT_WINDOW_HEIGHT:
    case GLUT_SCREEN_HEIGHT:
        return canvasHeight;
    default:
        return 0;
    }
}

void glutIdleFunc(void (*callback)()) {
    idleCallback = callback;
}

void glutDisplayFunc(void (*callback)()) {
    displayCallback = callback;
}

void glutReshapeFunc(void (*callback)(int, int)) {
    reshapeCallback = callback;
}

void glutWindowStatusFunc(void (*callback)(int)) {
    statusCallback = callback;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
}

// Every frame is drawn (frame() above).
void glutPostRedisplay() {}

// The canvas follows the page; the game does not size it.
void glutReshapeWindow(int, int) {}

void glutSetOption(GLenum, int) {}

// Asked from a key, which the browser's rule for fullscreen needs: a request made outside the
// key's own handler waits for the next one.
void glutFullScreenToggle() {
    if (fullscreen()) {
        emscripten_exit_fullscreen();
    } else {
        emscripten_request_fullscreen(CANVAS, EM_TRUE);
    }
}

void glutLeaveMainLoop() {
    emscripten_cancel_main_loop();
}

// Hands the page's frames to the game; returns to the browser at once (main ends there).
void glutMainLoop() {
    canvasWidth = 0;
    fitCanvas();
    emscripten_set_main_loop(frame, 0, EM_TRUE);
}
}
