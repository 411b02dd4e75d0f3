# The web build (tools/web.sh, with emscripten's toolchain file): the libraries tools/web-libs.sh
# built from Debian's sources, emscripten's GLUT and its GL emulation on WebGL 2, and the page's
# own GLUT header (platform/web/GL/freeglut.h).
set(FUMORA_WEB_PREFIX "" CACHE PATH "The folder tools/web-libs.sh installed the libraries into")
if(NOT EXISTS ${FUMORA_WEB_PREFIX}/lib/libSDL2_mixer.a)
    message(FATAL_ERROR "FUMORA_WEB_PREFIX names no libraries of tools/web-libs.sh")
endif()

# GoogleTest from the source Debian installs with libgtest-dev, built with emscripten.
if(FUMORA_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

function(fumora_web_core target)
    target_include_directories(${target} SYSTEM BEFORE PUBLIC
        ${CMAKE_SOURCE_DIR}/platform/web ${FUMORA_WEB_PREFIX}/include
        ${FUMORA_WEB_PREFIX}/include/SDL2)
    target_link_libraries(${target} PUBLIC ${FUMORA_WEB_PREFIX}/lib/libSDL2_mixer.a
        ${FUMORA_WEB_PREFIX}/lib/libSDL2.a ${FUMORA_WEB_PREFIX}/lib/libpng16.a
        ${FUMORA_WEB_PREFIX}/lib/libjpeg.a ${FUMORA_WEB_PREFIX}/lib/libz.a)
    # Memory grows with the decoded pictures and sounds; the fixed-function calls run on
    # emscripten's emulation over WebGL 2, whose textures may have any size with GL_REPEAT.
    # SDL's Web Audio and game controller code calls two of emscripten's JavaScript helpers,
    # named in a file of their own, whose "$" no build tool then reads.
    target_link_options(${target} PUBLIC -sALLOW_MEMORY_GROWTH=1 -sLEGACY_GL_EMULATION=1
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lglut -lGL
        @${CMAKE_SOURCE_DIR}/platform/web/sdl-helpers.rsp)
endfunction()

# The game: its pictures and sounds come in a data package of their own (tools/web.sh), which
# the page loads before it, so the program needs the file system's preloading.
function(fumora_web_game target)
    target_link_options(${target} PRIVATE -sFORCE_FILESYSTEM=1
        "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"addRunDependency\",\"removeRunDependency\",\"FS_createPath\",\"FS_createDataFile\",\"FS_createPreloadedFile\"]")
endfunction()
