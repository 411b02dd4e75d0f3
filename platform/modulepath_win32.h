// The full path of the running program, on Windows.
#pragma once

#include <string>

// The running program's file by its full path, however long; empty when Windows cannot tell.
std::wstring runningProgramPath();
