// The refresh rate of the display the game's window is on, for pacing where the swap interval
// cannot be set.
#pragma once

// The rate of the display mode the window is shown in, in whole frames a second (rounded), or 0
// where the window system does not say (a virtual screen, a mode without timings). Needs the
// window and its current context.
int displayRefreshRate();

// The refresh rate of a mode given by its timings: the pixel clock in Hz over the pixels of a
// whole frame, blanking included, rounded to whole frames a second; an interlaced mode shows
// twice as many fields, a double-scanned one half as many frames. 0 for a mode without timings.
int refreshRateOf(unsigned long pixelClock, unsigned int totalWidth, unsigned int totalHeight,
                  bool interlaced, bool doubleScan);
