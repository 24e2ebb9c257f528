# hopla-fontgen: renders a glyph set with SDL_ttf into a BMFont text file and its PNG page. The
# logic lives in the static library hopla_fontgen (linked by the tools tests as well).
add_library(hopla_fontgen STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FontConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontGenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontGenTool.cpp)
target_include_directories(hopla_fontgen PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(hopla_fontgen PRIVATE HOPLA_FONT_DIR="${HOPLA_FONT_DIR}")
target_link_libraries(hopla_fontgen PUBLIC hopla_imgpack PRIVATE hopla_warnings SDL2::SDL2 SDL2_ttf::SDL2_ttf)

add_executable(hopla-fontgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-fontgen PRIVATE hopla_fontgen hopla_warnings)

function(hopla_fontgen_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_fontgen)
        target_compile_definitions(tools_tests PRIVATE HOPLA_FONTGEN_EXE="$<TARGET_FILE:hopla-fontgen>")
        add_dependencies(tools_tests hopla-fontgen)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_fontgen_wire_tests)
