# hopla-imgpack: packs PNG frames into a sprite sheet (PNG + property list). The logic lives in
# the static library hopla_imgpack, which the tools tests and hopla-fontgen link as well.
add_library(hopla_imgpack STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaxRectsPacker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SheetPacker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SheetPlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImgPackTool.cpp)
target_include_directories(hopla_imgpack PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hopla_imgpack PUBLIC vexa PRIVATE hopla_warnings SDL2::SDL2 SDL2_image::SDL2_image tinyxml2::tinyxml2)

add_executable(hopla-imgpack ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-imgpack PRIVATE hopla_imgpack hopla_warnings)

# The tests suite is defined after the tools, so it is wired up once the whole file is read.
function(hopla_imgpack_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_imgpack tinyxml2::tinyxml2)
        target_compile_definitions(tools_tests PRIVATE HOPLA_IMGPACK_EXE="$<TARGET_FILE:hopla-imgpack>")
        add_dependencies(tools_tests hopla-imgpack)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_imgpack_wire_tests)
