# The WebAssembly build's libraries (built by scripts/web into build/web-deps/prefix) under the
# names the desktop build links: the SDL2 companions install only their static targets.
set(HOPLA_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web installed the web build's libraries")
# pkg-config (FFmpeg's libraries) reads the prefix's files only: left alone it would find the
# desktop's packages first, also when ninja configures again without emscripten's environment.
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
set(ENV{PKG_CONFIG_LIBDIR} "${HOPLA_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
        add_library(${lib}::${lib} INTERFACE IMPORTED)
        target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
    endif()
endforeach()
# SDL2_mixer's static target names libvorbisfile but not what that needs.
find_library(HOPLA_WEB_VORBIS vorbis REQUIRED)
find_library(HOPLA_WEB_OGG ogg REQUIRED)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE ${HOPLA_WEB_VORBIS} ${HOPLA_WEB_OGG})

# The packed content's places in the module's file system (cmake/HoplaWeb.cmake packs them).
set(HOPLA_WEB_RES_DIR "/res")
set(HOPLA_PROGRAM_FONT_DIR "/fonts")
