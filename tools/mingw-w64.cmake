# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour, whose C++
# runtime has std::thread and std::mutex), for the game and for the libraries it is built with.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The Windows side: mingw-w64's own headers and libraries, and the folder the game's libraries
# were installed into (FUMORA_WINDOWS_PREFIX, given by tools/windows.sh).
set(CMAKE_FIND_ROOT_PATH ${FUMORA_WINDOWS_PREFIX} /usr/x86_64-w64-mingw32)
# Libraries and headers from the Windows side only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C, C++ and threads runtimes go into each executable: otherwise it needs
# libgcc_s_seh-1.dll, libstdc++-6.dll and libwinpthread-1.dll beside it, and without them it
# does not start at all.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc")
