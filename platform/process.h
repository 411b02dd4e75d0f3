// Guards the process against what its parent and desktop hand it: closed descriptors, pipes.
#pragma once

// Run first in main, before anything opens a file: reopens descriptors 0, 1 and 2 on
// /dev/null where they are closed, and lets a console line to a closed pipe be dropped
// instead of ending the process.
void guardProcess();
