// The choice between a new frame and a rest, from the screen's still picture and the window's asks.
#include "app/FrameDemand.h"

FrameDemand frameDemand;

void FrameDemand::setStillScreensOnDemand(bool on) {
    stillScreensOnDemand = on;
}

void FrameDemand::windowAsked() {
    asked = true;
}

bool FrameDemand::wanted(const void* screen, int stillPicture, bool paused) {
    const bool onDemand = stillPicture >= 0 && (paused || stillScreensOnDemand);
    if (!onDemand) {
        drawnScreen = nullptr;
        asked = false;
        rested = false;
        return true;
    }
    const bool changed = screen != drawnScreen || stillPicture != drawnPicture;
    rested = !changed && !asked;
    drawnScreen = screen;
    drawnPicture = stillPicture;
    asked = false;
    return !rested;
}
