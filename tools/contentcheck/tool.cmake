# hopla-contentcheck: checks the shipped levels and section layouts as the game reads them. The
# logic lives in the static library hopla_contentcheck (on hopla_game), linked by the tools tests.
add_library(hopla_contentcheck STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ClimbModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContentChecker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContentChecker_endless.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContentCheckTool.cpp)
target_include_directories(hopla_contentcheck PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(hopla_contentcheck PRIVATE HOPLA_DEFAULT_RES_DIR="${PROJECT_SOURCE_DIR}/res")
target_link_libraries(hopla_contentcheck PUBLIC hopla_game PRIVATE hopla_warnings)

add_executable(hopla-contentcheck ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-contentcheck PRIVATE hopla_contentcheck hopla_warnings)

function(hopla_contentcheck_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_contentcheck)
        target_compile_definitions(tools_tests PRIVATE HOPLA_CONTENTCHECK_EXE="$<TARGET_FILE:hopla-contentcheck>")
        add_dependencies(tools_tests hopla-contentcheck)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_contentcheck_wire_tests)
