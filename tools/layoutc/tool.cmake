# hopla-layoutc: compiles layout sources (res-src/layouts/*.layout) into the ".csb" files the
# game loads, and checks compiled layouts for required names and missing files. The logic lives
# in the static library hopla_layoutc (linked by the tools tests as well); it checks its output
# with the engine's own layout reader.
add_library(hopla_layoutc STATIC
    ${CMAKE_CURRENT_LIST_DIR}/LayoutSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutCompilerTool.cpp)
target_include_directories(hopla_layoutc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hopla_layoutc PUBLIC vexa PRIVATE hopla_warnings nlohmann_json::nlohmann_json)

add_executable(hopla-layoutc ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-layoutc PRIVATE hopla_layoutc hopla_warnings)

function(hopla_layoutc_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_layoutc)
        target_compile_definitions(tools_tests PRIVATE HOPLA_LAYOUTC_EXE="$<TARGET_FILE:hopla-layoutc>")
        add_dependencies(tools_tests hopla-layoutc)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_layoutc_wire_tests)
