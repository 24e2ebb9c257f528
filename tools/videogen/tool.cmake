# hopla-videogen: draws a storyboard's frames from its pictures and encodes them as an MP4 file
# with the FFmpeg libraries' MPEG-4 encoder (content generation only). The logic lives in the
# static library hopla_videogen (linked by the tools tests as well).
add_library(hopla_videogen STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Storyboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameComposer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mpeg4Writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoGenTool.cpp)
target_include_directories(hopla_videogen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hopla_videogen PUBLIC hopla_imgpack vexa PRIVATE hopla_warnings PkgConfig::FFMPEG)
# The content check of the test suite draws the whole intro with the test build's tool: drawing
# is optimised in every build type so that check stays quick (the results are the same bytes).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/FrameComposer.cpp ${CMAKE_CURRENT_LIST_DIR}/Mpeg4Writer.cpp
    PROPERTIES COMPILE_OPTIONS "-O2")

add_executable(hopla-videogen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-videogen PRIVATE hopla_videogen hopla_warnings)

function(hopla_videogen_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_videogen)
        target_compile_definitions(tools_tests PRIVATE HOPLA_VIDEOGEN_EXE="$<TARGET_FILE:hopla-videogen>")
        add_dependencies(tools_tests hopla-videogen)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_videogen_wire_tests)
