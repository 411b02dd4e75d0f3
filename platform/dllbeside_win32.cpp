// Opening the game's own DLLs by their full path beside fumora.exe.
#include "platform/dllbeside_win32.h"
#include "platform/modulepath_win32.h"

#include <string>

HMODULE loadDllBeside(const wchar_t* name) {
    std::wstring path = runningProgramPath();
    if (path.empty()) {
        return nullptr;
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return nullptr;
    }
    path.resize(slash + 1);
    path += name;
    // The DLL's folder (for SDL2_mixer.dll's SDL2.dll) and System32 (for Windows' own) serve
    // what the DLL imports.
    return LoadLibraryExW(path.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}
