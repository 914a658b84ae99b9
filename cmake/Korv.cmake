# Helpers shared by every subsystem folder.
#
#   korv_library(<name> DEPENDS <libs...>)
#     Builds korv_<name> from every .cpp in the current folder (not tests/ or
#     fuzz/). Headers are included as "<folder>/<file>.h" from the repository root.
#
#   korv_tests(<name> [DEPENDS <libs...>])
#     Builds korv_<name>_tests from <folder>/tests/*.cpp and registers the
#     cases with CTest.
#
#   korv_fuzz(<target> <source> <corpus-folder> DEPENDS <libs...>)
#     A libFuzzer entry point. With clang it links libFuzzer (and the
#     sanitizer settings of tools/fuzz_sanitizer_options.cpp); with gcc the
#     replay driver runs the seed corpus. CTest replays the corpus in every build.

function(korv_library name)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(korv_${name} STATIC ${srcs})
  target_include_directories(korv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(korv_${name} PUBLIC ${K_DEPENDS})
endfunction()

function(korv_tests name)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(korv_${name}_tests ${srcs})
  target_link_libraries(korv_${name}_tests PRIVATE korv_${name} ${K_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The fixture folders are absolute paths of this clone. They live in one
  # generated file per test program, never on the compile lines, so that the
  # test sources of a second clone hit the compiler cache of the first.
  set(dirs_src ${CMAKE_CURRENT_BINARY_DIR}/korv_${name}_test_dirs.cpp)
  file(CONFIGURE OUTPUT ${dirs_src} CONTENT
"#include \"cmake/korv_test_dirs.h\"
const char* const korv_test_data_dir = \"${CMAKE_CURRENT_SOURCE_DIR}/tests/data\";
const char* const korv_source_dir = \"${CMAKE_SOURCE_DIR}\";
const char* const korv_binary_dir = \"${CMAKE_BINARY_DIR}\";
")
  target_sources(korv_${name}_tests PRIVATE ${dirs_src})
  target_compile_definitions(korv_${name}_tests PRIVATE
    KORV_TEST_DATA_DIR=korv_test_data_dir
    KORV_SOURCE_DIR=korv_source_dir
    KORV_BINARY_DIR=korv_binary_dir)
  target_compile_options(korv_${name}_tests PRIVATE -include cmake/korv_test_dirs.h)
  gtest_discover_tests(korv_${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KORV_HEADLESS=1;KORV_NET_LOOPBACK_ONLY=1")
endfunction()

function(korv_fuzz target source corpus)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KORV_LIBFUZZER)
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/tools/fuzz_sanitizer_options.cpp)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/tools/fuzz_replay.cpp)
  endif()
  target_link_libraries(${target} PRIVATE ${K_DEPENDS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KORV_LIBFUZZER)
    add_test(NAME ${target}_corpus COMMAND ${target} -runs=0 ${corpus})
  else()
    add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
  endif()
endfunction()
