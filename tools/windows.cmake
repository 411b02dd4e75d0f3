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
    target_link_libraries(${target} PUBLIC OpenGL::GL FreeGLUT::freeglut_static PNG::PNG
        JPEG::JPEG)
    # SDL's and SDL_mixer's headers only: the sound layer opens the DLLs when sound starts.
    target_include_directories(${target} PUBLIC
        $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# The game: a window-subsystem program (no console window of its own), with the game's icon and
# version information, and the SDL DLLs copied beside it.
function(fumora_windows_game target)
    configure_file(${CMAKE_SOURCE_DIR}/assets/windows/fumora.rc.in fumora.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/fumora.rc)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    fumora_windows_dlls(${target})
endfunction()

# The SDL DLLs beside a program that links or opens them.
function(fumora_windows_dlls target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FUMORA_SDL_DLLS}
            $<TARGET_FILE_DIR:${target}>)
endfunction()
