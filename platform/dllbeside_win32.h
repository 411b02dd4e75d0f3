// DLLs of the game's own, opened from the folder of fumora.exe and nowhere else.
#pragma once

#include <windows.h>

// Opens the DLL named (a bare file name) from the folder of the running program; what it needs
// in turn comes from that folder and from System32 only. Null when it is not there: the working
// folder and PATH, which anyone may fill, are never searched.
HMODULE loadDllBeside(const wchar_t* name);
