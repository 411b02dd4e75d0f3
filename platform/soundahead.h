// Whether the title decodes the game's music ahead of the game, and the sign that it is busy.
#pragma once

// True in a page: there the music's decode at the game's start takes most of a second on the
// page's only thread, and stalled the first seconds of sound; the title has time to spare.
// False on the desktop, where the game loads its sounds as it starts.
bool decodesSoundAhead();

// Shows a sign that the game is busy decoding, one that keeps moving while it works, or takes
// it away again.
void showDecoding(bool on);
