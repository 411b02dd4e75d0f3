// When the idle callback asks for a frame: always while the picture moves, once for a still one.
#pragma once

// Decides pass by pass whether a new frame is needed. A moving picture gets one every pass. A
// still picture (a paused game; with on-demand still screens, the title, instructions and end
// pictures too) is drawn once, then again only when it changes (another screen, another
// picture) or the window system asks for it (a reshape, fullscreen, the window shown again).
class FrameDemand {
public:
    // On (with --vsync): the still screens are drawn on demand too. Off: only a paused game is,
    // and every other screen is drawn every pass, as fast as the loop goes.
    void setStillScreensOnDemand(bool on);

    // The window system asked for the picture again.
    void windowAsked();

    // For the end of an idle pass: whether to ask for a frame. screen names the current screen,
    // stillPicture is what its still picture is (a negative number while it moves) and paused
    // whether the game is paused.
    bool wanted(const void* screen, int stillPicture, bool paused);

    // Whether the latest pass asked for no frame: the next one then waits for events.
    bool resting() const { return rested; }

private:
    bool stillScreensOnDemand = false;
    bool asked = false;
    bool rested = false;
    // The still picture drawn last; no screen while moving pictures are drawn.
    const void* drawnScreen = nullptr;
    int drawnPicture = -1;
};

// The game's one demand, kept by the idle callback.
extern FrameDemand frameDemand;
