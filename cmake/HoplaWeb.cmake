# The WebAssembly build of hopla (configured by scripts/web with emscripten's CMake wrapper;
# the libraries come from build/web-deps/, see scripts/web). Included by the top-level
# CMakeLists.txt after the engine and the game, which build from the same globs as on the
# desktop; this file adds the web host and the program: build/web/hopla.js, hopla.wasm,
# hopla.data (the content and the fonts, packed) and index.html.

# The host files that only a desktop can run: the window loop and the program's entry (the
# web host has its own, host/web/), and the local time service (a page cannot listen; the
# page's own server or the node harness answers the time).
set(HOPLA_WEB_DESKTOP_ONLY_HOST
    ${PROJECT_SOURCE_DIR}/host/HostApp.cpp
    ${PROJECT_SOURCE_DIR}/host/WindowHost.cpp
    ${PROJECT_SOURCE_DIR}/host/LocalTimeService.cpp)
list(REMOVE_ITEM HOST_SOURCES ${HOPLA_WEB_DESKTOP_ONLY_HOST})
file(GLOB HOPLA_WEB_HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/web/*.cpp)
list(REMOVE_ITEM HOPLA_WEB_HOST_SOURCES ${PROJECT_SOURCE_DIR}/host/web/main.cpp)

# The faces the game and its content name; each one costs its size in the download.
set(HOPLA_WEB_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf CACHE STRING "DejaVu faces packed into the web build")

add_library(hopla_host STATIC ${HOST_SOURCES} ${HOPLA_WEB_HOST_SOURCES})
target_include_directories(hopla_host PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(hopla_host PRIVATE HOPLA_DEFAULT_RES_DIR="${HOPLA_WEB_RES_DIR}"
                                              HOPLA_INSTALL_RES_RELATIVE="../share/hopla/res")
target_link_libraries(hopla_host PUBLIC hopla_game PRIVATE hopla_warnings SDL2::SDL2 nlohmann_json::nlohmann_json)

# The content as the module sees it: res/ without the generator's bookkeeping, and the fonts.
file(GLOB_RECURSE HOPLA_WEB_CONTENT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/*)
set(HOPLA_WEB_PACK_ARGS
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/res@${HOPLA_WEB_RES_DIR}"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/res/generated.txt")
foreach(font ${HOPLA_WEB_FONTS})
    list(APPEND HOPLA_WEB_PACK_ARGS "SHELL:--preload-file ${HOPLA_FONT_DIR}/${font}@${HOPLA_PROGRAM_FONT_DIR}/${font}")
    list(APPEND HOPLA_WEB_CONTENT ${HOPLA_FONT_DIR}/${font})
endforeach()

add_executable(hopla ${PROJECT_SOURCE_DIR}/host/web/main.cpp)
target_link_libraries(hopla PRIVATE hopla_host hopla_warnings)
target_link_options(hopla PRIVATE
    ${HOPLA_WEB_PACK_ARGS}
    # One module for the page and for node: createHopla({arguments: [...]}) starts a run.
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=createHopla" "SHELL:-s ENVIRONMENT=web,node"
    "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s TOTAL_STACK=8388608" "SHELL:-s FORCE_FILESYSTEM=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    # Runtime helpers that SDL's own emscripten code calls (a file: CMake mangles "$").
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/host/web/runtime-functions.txt"
    -lnodefs.js)
set_target_properties(hopla PROPERTIES LINK_DEPENDS "${HOPLA_WEB_CONTENT}")

configure_file(${PROJECT_SOURCE_DIR}/host/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
