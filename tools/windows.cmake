# The Windows build (cross-compiled by tools/windows.sh with tools/mingw-w64.cmake): the libraries
# tools/windows-libs.sh built from Debian's sources, the exe's resources and the test framework.
find_package(OpenGL REQUIRED)
find_package(FreeGLUT REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

# The game and the tests bring their own main(); SDL's header would otherwise rename it.
add_compile_definitions(SDL_MAIN_HANDLED)

# GoogleTest from the source Debian installs with libgtest-dev, built with the game's compiler.
if(FUMORA_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # (GoogleTest's own file names its targets GTest::gtest and GTest::gtest_main too.)
endif()

# The SDL DLLs the sound layer opens, beside the programs that need them.
set(FUMORA_SDL_DLLS $<TARGET_FILE:SDL2::SDL2> $<TARGET_FILE:SDL2_mixer::SDL2_mixer>)

function(fumora_windows_core target)
    # shell32 and ole32 for the log's folder (platform/process_win32.cpp).
    target_link_libraries(${target} PUBLIC OpenGL::GL FreeGLUT::freeglut_static PNG::PNG
        JPEG::JPEG shell32 ole32)
    # SDL's and SDL_mixer's headers only: the sound layer opens the DLLs when sound starts.
    target_include_directories(${target} PUBLIC
        $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# The year of the game's copyright, from the licence, for the version information.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE FUMORA_COPYRIGHT_LINE REGEX "^Copyright" LIMIT_COUNT 1)
string(REGEX MATCH "[0-9][0-9][0-9][0-9]" FUMORA_COPYRIGHT_YEAR "${FUMORA_COPYRIGHT_LINE}")
configure_file(${CMAKE_SOURCE_DIR}/assets/windows/fumora.manifest fumora.manifest @ONLY)
set(FUMORA_MANIFEST ${CMAKE_BINARY_DIR}/fumora.manifest)

# The resources of a Windows program of the game's: icon, manifest and version information.
function(fumora_windows_resources target file_name description)
    set(FUMORA_FILE_NAME ${file_name})
    set(FUMORA_FILE_DESCRIPTION ${description})
    get_filename_component(FUMORA_INTERNAL_NAME ${file_name} NAME_WE)
    configure_file(${CMAKE_SOURCE_DIR}/assets/windows/fumora.rc.in ${file_name}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${file_name}.rc)
endfunction()

# The game: a window-subsystem program (no console window of its own), with the game's icon,
# manifest and version information, and the SDL DLLs copied beside it. The link map lists every
# library piece linked in, for the test that each has its notice in what ships.
function(fumora_windows_game target)
    fumora_windows_resources(${target} fumora.exe "Fumora")
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(${target} PRIVATE -Wl,-Map=$<TARGET_FILE:${target}>.map)
    fumora_windows_dlls(${target})
endfunction()

# fumora.com beside the game: the game started from a console, which then waits for it.
add_executable(fumora_console platform/launcher/fumoracom_win32.cpp
    platform/modulepath_win32.cpp)
target_include_directories(fumora_console PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(fumora_console PROPERTIES OUTPUT_NAME fumora SUFFIX .com)
fumora_windows_resources(fumora_console fumora.com "Fumora from a console")
target_link_options(fumora_console PRIVATE -municode -Wl,-Map=$<TARGET_FILE:fumora_console>.map)
target_compile_options(fumora_console PRIVATE -Wshadow)

# The SDL DLLs beside a program that links or opens them.
function(fumora_windows_dlls target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FUMORA_SDL_DLLS}
            $<TARGET_FILE_DIR:${target}>)
endfunction()
