# hopla-sfxgen: synthesises sound recipes into Ogg Vorbis files (libvorbis, content generation
# only). The logic lives in the static library hopla_sfxgen (linked by the tools tests as well).
pkg_check_modules(HOPLA_VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbisfile vorbis ogg)

add_library(hopla_sfxgen STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SoundRecipe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundSynth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OggVorbis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SfxGenTool.cpp)
target_include_directories(hopla_sfxgen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hopla_sfxgen PRIVATE vexa hopla_warnings PkgConfig::HOPLA_VORBIS)

add_executable(hopla-sfxgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(hopla-sfxgen PRIVATE hopla_sfxgen hopla_warnings)

function(hopla_sfxgen_wire_tests)
    if(TARGET tools_tests)
        target_link_libraries(tools_tests PRIVATE hopla_sfxgen)
        target_compile_definitions(tools_tests PRIVATE HOPLA_SFXGEN_EXE="$<TARGET_FILE:hopla-sfxgen>")
        add_dependencies(tools_tests hopla-sfxgen)
    endif()
endfunction()
cmake_language(DEFER CALL hopla_sfxgen_wire_tests)
