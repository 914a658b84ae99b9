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
#     A libFuzzer entry point. With clang it links libFuzzer; with gcc the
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
  target_compile_definitions(korv_${name}_tests PRIVATE
    KORV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(korv_${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KORV_HEADLESS=1")
endfunction()

function(korv_fuzz target source corpus)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KORV_LIBFUZZER)
    add_executable(${target} ${source})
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
