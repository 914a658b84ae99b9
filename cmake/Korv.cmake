# Helpers shared by every subsystem folder.
#
#   korv_library(<name> DEPENDS <libs...>)
#     Builds korv_<name> from every .cpp in the current folder (not tests/ or
#     fuzz/). Headers are included as "<folder>/<file>.h" from the repository root.
#
#   korv_tests(<name> [DEPENDS <libs...>])
#     Builds korv_<name>_tests from <folder>/tests/*.cpp (in batches, see
#     KORV_UNITY_BATCH) and registers the cases with CTest.
#
#   korv_fuzz(<target> <source> <corpus-folder> DEPENDS <libs...> [COVERS <libs...>]
#             [COVER_FILES <sources...>])
#     A libFuzzer entry point. With clang it links libFuzzer (and the
#     sanitizer settings of tools/fuzz_sanitizer_options.cpp); with gcc the
#     replay driver runs the seed corpus. CTest replays the corpus in every build.
#     The libraries under test are those of COVERS, else the first of DEPENDS:
#     in a libFuzzer build only their code (and the target's) is instrumented
#     for coverage and comparisons,
#     through a copy of their objects compiled with the fuzzer's coverage that
#     the target links in place of the libraries; every library keeps the
#     sanitizers. COVER_FILES narrows that to some source files of the one
#     library under test (a path below the current source folder): only
#     their copies are instrumented, and the library's other objects are
#     linked as they are, so the fuzzer's bookkeeping per input runs over the
#     counters of the code the target is for.
#     A target that links the core keeps the log channels in memory
#     (tools/fuzz_logs.cpp), so that a long run writes no log files.
#
#   korv_data_tool(<name> <sources...> [LIBS <libs...>])
#     A program that only makes the sample data at build time (no test runs
#     it). With KORV_DATA_TOOLS the data is made by the program of that build
#     and this build compiles none of its own.
#
#   korv_test_costs(<test> <seconds> [<test> <seconds>...])
#     The rough run time of long tests of the current folder (as the
#     sanitizer build runs them), so that CTest starts them first. A new
#     build folder has no timings of earlier runs, and CTest then starts the
#     tests in the order they were declared: a long one declared late was
#     waited for alone at the end. The tests of gtest_discover_tests are
#     named too (call it after korv_tests); a test this build does not have
#     is passed over.
#
#   korv_precompiled_headers()
#     Called once, after every folder: gives every library, program and test
#     program of the tree (the targets marked KORV_NO_PCH excepted) the
#     precompiled header of its kind, see KORV_PCH.
#
# Settings of the build (cache variables):
#
#   KORV_TEST_FOLDERS  the top-level folders (core, world, ...) whose test
#     programs are built; empty builds them all. A test program of a subfolder
#     (multiplayer/online/) goes with its top-level folder.
#   KORV_UNITY_BATCH   test programs compile their sources in batches of this
#     many files: each batch is one generated file that includes them, so the
#     test framework's headers and ours are read once per batch, not once per
#     file. 0 or 1 compiles every file on its own.
#   KORV_UNITY_SKIP    test programs (korv_<name>_tests) compiled one file at a
#     time whatever the batch size.
#   KORV_TEST_OPTIMIZE compile flags for the test programs' own sources, after
#     the build's flags (for example -O0); empty keeps the build's. The
#     libraries under test keep the build's flags either way.
#   KORV_DATA_TOOLS    the build folder of another configuration of this
#     source tree whose data programs (korv_data_tool) are built already; empty:
#     this build makes its own. The sanitizer build takes the release build's:
#     the same programs write the same data, and its instrumented copies were
#     only ever run for that.
#   KORV_PCH           the libraries and programs include the standard
#     library's most used headers (KORV_PCH_HEADERS) through one precompiled
#     header per kind of target: one for the libraries (-fPIC), one for the
#     programs (-fPIE) and one for the test programs (compiled with their
#     settings; it adds the test framework and cmake/korv_test_dirs.h), each
#     compiled once by a target of its own that the others reuse. Reading
#     those headers was most of a library file's compile time. A source
#     compiled with it still includes what it uses itself, so that it builds
#     with KORV_PCH off too.
#     KORV_PCH_CLANG_HEADERS are added with clang only: gcc 12 forgets the
#     diagnostic pragmas of the headers it takes from a precompiled header,
#     and libstdc++'s string headers (char_traits.h, through <string>,
#     <string_view> and <memory>) silence gcc's false -Warray-bounds and
#     -Wstringop-overflow reports on short strings with such pragmas.

set(KORV_TEST_FOLDERS "" CACHE STRING "Top-level folders whose test programs are built (empty: all)")
set(KORV_UNITY_BATCH 16 CACHE STRING "Test sources compiled together in one batch (0 or 1: one at a time)")
set(KORV_UNITY_SKIP "" CACHE STRING "Test programs compiled one source file at a time")
set(KORV_TEST_OPTIMIZE "" CACHE STRING "Flags for the test programs' own sources (empty: the build's)")
set(KORV_DATA_TOOLS "" CACHE PATH "Build folder whose data programs make this build's sample data (empty: its own)")
option(KORV_PCH "Compile the libraries and programs with a precompiled header of the standard library" ON)
set(KORV_PCH_HEADERS <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <optional> <utility> <vector>
    CACHE STRING "Standard headers in the precompiled header (KORV_PCH)")
set(KORV_PCH_CLANG_HEADERS <memory> <string> <string_view>
    CACHE STRING "Standard headers in the precompiled header with clang only (KORV_PCH)")

# The top-level folder of the current source folder: "multiplayer" for
# multiplayer/online.
function(korv_top_folder out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

# Replaces the source files of <target> below the source tree by batch files
# of KORV_UNITY_BATCH sources each. Runs at the end of the folder's
# CMakeLists, so that sources added to the target after korv_tests (test
# subfolders) are batched too. The batch files include the sources by their
# path below the source root, never by an absolute path, so that a second
# clone in another folder hits the compiler cache of the first.
function(korv_unity_batches target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batched)
  set(kept)
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(FIND "${abs}" "${CMAKE_BINARY_DIR}/" in_build)
    if(abs MATCHES "\\.cpp$" AND NOT rel MATCHES "^\\.\\./" AND NOT in_build EQUAL 0)
      list(APPEND batched ${rel})
    else()
      list(APPEND kept ${src})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batched)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(batch_files)
  set(content "")
  set(in_batch 0)
  set(index 0)
  foreach(rel ${batched})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL KORV_UNITY_BATCH)
      file(CONFIGURE OUTPUT ${out}/batch_${index}.cpp CONTENT "${content}" @ONLY)
      list(APPEND batch_files ${out}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    file(CONFIGURE OUTPUT ${out}/batch_${index}.cpp CONTENT "${content}" @ONLY)
    list(APPEND batch_files ${out}/batch_${index}.cpp)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
endfunction()

function(korv_data_tool name)
  cmake_parse_arguments(K "" "" "LIBS" ${ARGN})
  if(KORV_DATA_TOOLS)
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set(program ${KORV_DATA_TOOLS}/${rel}/${name})
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${program})
  else()
    add_executable(${name} ${K_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${K_LIBS})
  endif()
endfunction()

function(korv_library name)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(korv_${name} STATIC ${srcs})
  target_include_directories(korv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(korv_${name} PUBLIC ${K_DEPENDS})
endfunction()

# The compile settings of every test program's own sources (and of the owner
# of their precompiled header, which must be compiled as they are).
function(korv_test_compile_settings target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    KORV_TEST_DATA_DIR=korv_test_data_dir
    KORV_SOURCE_DIR=korv_source_dir
    KORV_BINARY_DIR=korv_binary_dir)
  # The precompiled header of the test programs includes it (KORV_PCH).
  if(NOT KORV_PCH)
    target_compile_options(${target} PRIVATE -include cmake/korv_test_dirs.h)
  endif()
  if(KORV_TEST_OPTIMIZE)
    separate_arguments(test_flags UNIX_COMMAND "${KORV_TEST_OPTIMIZE}")
    target_compile_options(${target} PRIVATE ${test_flags})
  endif()
endfunction()

function(korv_tests name)
  cmake_parse_arguments(K "" "" "DEPENDS" ${ARGN})
  korv_top_folder(top)
  if(KORV_BENCH_OBJECT_LIMIT OR (KORV_TEST_FOLDERS AND NOT top IN_LIST KORV_TEST_FOLDERS))
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(korv_${name}_tests ${srcs})
  set_property(TARGET korv_${name}_tests PROPERTY KORV_TEST_PROGRAM TRUE)
  target_link_libraries(korv_${name}_tests PRIVATE korv_${name} ${K_DEPENDS})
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
  korv_test_compile_settings(korv_${name}_tests)
  if(KORV_UNITY_BATCH GREATER 1 AND NOT korv_${name}_tests IN_LIST KORV_UNITY_SKIP)
    # The target's name is put into the deferred call now: its arguments are
    # otherwise read when it runs, after this function has returned.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL korv_unity_batches [[korv_${name}_tests]])")
    # A batch includes its sources, so gcc takes each test's fixture in an
    # unnamed namespace for one declared in a header and warns about it.
    target_compile_options(korv_${name}_tests PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  gtest_discover_tests(korv_${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KORV_HEADLESS=1;KORV_NET_LOOPBACK_ONLY=1")
endfunction()

# The objects of a library compiled once more with the fuzzer's coverage, for
# the fuzz targets that test it. Functions of the standard library are left
# out (cmake/fuzz_coverage_ignore.txt): their edges and comparisons are the
# same for every input format and only slow each run down.
# The sources of a library, given to its coverage copy once every folder has
# added its own.
function(korv_fuzz_coverage_sources lib)
  get_target_property(srcs ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(paths)
  foreach(src ${srcs})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    list(APPEND paths ${src})
  endforeach()
  target_sources(${lib}_fuzz_coverage PRIVATE ${paths})
endfunction()

# The coverage ignore list as the compiler is given it: a copy in the build
# tree named by the list's digest, so that a change of the list changes the
# command line and compiles the instrumented objects again. Neither the build
# tool nor the compiler cache reads the list itself, and a digest given as a
# macro is not enough: the compiler cache leaves macros out of its key when it
# finds a result by the preprocessed source, which a macro the code never
# uses does not change.
function(korv_fuzz_ignore_list out)
  set(list ${CMAKE_SOURCE_DIR}/cmake/fuzz_coverage_ignore.txt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(MD5 ${list} digest)
  set(copy ${CMAKE_BINARY_DIR}/fuzz_coverage_ignore_${digest}.txt)
  configure_file(${list} ${copy} COPYONLY)
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

function(korv_fuzz_coverage_objects lib out)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET ${lib})
    return()
  endif()
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  set(copy ${lib}_fuzz_coverage)
  if(NOT TARGET ${copy})
    korv_fuzz_coverage_library(${copy} ${lib})
    # A library's folders may add sources after its first fuzz target: the
    # copy takes them when the whole tree has been read.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL korv_fuzz_coverage_sources [[${lib}]])")
  endif()
  set(${out} $<TARGET_OBJECTS:${copy}> PARENT_SCOPE)
endfunction()

# An object library <copy> without sources, compiled as <lib> is and with the
# fuzzer's coverage.
function(korv_fuzz_coverage_library copy lib)
  add_library(${copy} OBJECT)
  # Compiled with the fuzzer's flags, which the precompiled header was not.
  set_property(TARGET ${copy} PROPERTY KORV_NO_PCH TRUE)
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(deps)
    target_link_libraries(${copy} PRIVATE ${deps})
  endif()
  target_include_directories(${copy} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${copy} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  korv_fuzz_ignore_list(ignore)
  target_compile_options(${copy} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_OPTIONS> -fsanitize=fuzzer-no-link
    -fsanitize-coverage-ignorelist=${ignore})
endfunction()

# Whether any of the libraries, or a library they link, is <lib>.
function(korv_links_library out lib)
  set(${out} FALSE PARENT_SCOPE)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue t)
    if(t STREQUAL lib)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${t} AND NOT t IN_LIST seen)
      list(APPEND seen ${t})
      get_target_property(deps ${t} LINK_LIBRARIES)
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
endfunction()

function(korv_fuzz target source corpus)
  cmake_parse_arguments(K "" "" "DEPENDS;COVERS;COVER_FILES" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KORV_LIBFUZZER)
    if(NOT K_COVERS)
      list(GET K_DEPENDS 0 K_COVERS)
    endif()
    set(covered)
    if(K_COVER_FILES)
      list(LENGTH K_COVERS count)
      if(NOT count EQUAL 1)
        message(FATAL_ERROR "${target}: COVER_FILES are files of one library under test")
      endif()
      korv_fuzz_coverage_library(${target}_coverage ${K_COVERS})
      target_sources(${target}_coverage PRIVATE ${K_COVER_FILES})
      set(covered $<TARGET_OBJECTS:${target}_coverage>)
    else()
      foreach(tested ${K_COVERS})
        korv_fuzz_coverage_objects(${tested} objects)
        list(APPEND covered ${objects})
      endforeach()
    endif()
    # The objects come before the libraries on the link line, so the
    # libraries' own uninstrumented copies of them are never taken.
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/tools/fuzz_sanitizer_options.cpp ${covered})
    korv_fuzz_ignore_list(ignore)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer -fsanitize-coverage-ignorelist=${ignore})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_property(TARGET ${target} PROPERTY KORV_NO_PCH TRUE)
  else()
    # The replay driver is compiled once and linked into every target.
    if(NOT TARGET korv_fuzz_replay)
      add_library(korv_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/tools/fuzz_replay.cpp)
    endif()
    add_executable(${target} ${source} $<TARGET_OBJECTS:korv_fuzz_replay>)
  endif()
  target_link_libraries(${target} PRIVATE ${K_DEPENDS})
  # The log channels of a target that links the core stay in memory.
  korv_links_library(logs korv_core ${K_DEPENDS})
  if(logs)
    if(NOT TARGET korv_fuzz_logs)
      add_library(korv_fuzz_logs OBJECT ${CMAKE_SOURCE_DIR}/tools/fuzz_logs.cpp)
      target_link_libraries(korv_fuzz_logs PRIVATE korv_core)
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:korv_fuzz_logs>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KORV_LIBFUZZER)
    add_test(NAME ${target}_corpus COMMAND ${target} -runs=0 ${corpus})
  else()
    add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
  endif()
endfunction()

function(korv_test_costs)
  set(later "")
  while(ARGN)
    list(POP_FRONT ARGN test cost)
    if(TEST ${test})
      set_tests_properties(${test} PROPERTIES COST ${cost})
    else()
      # A discovered test: CTest reads this after the discovered tests.
      string(APPEND later "set_tests_properties([=[${test}]=] PROPERTIES COST ${cost})\n")
    endif()
  endwhile()
  if(later)
    get_property(n DIRECTORY PROPERTY KORV_TEST_COST_FILES)
    if(NOT n)
      set(n 0)
    endif()
    math(EXPR n "${n} + 1")
    set_property(DIRECTORY PROPERTY KORV_TEST_COST_FILES ${n})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/korv_test_costs_${n}.cmake)
    file(WRITE ${file} "${later}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()

# The targets of <dir> and of every folder below it.
function(korv_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    korv_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The precompiled headers of KORV_PCH. The two owners are compiled as every
# library and every program is (the same flags, definitions and standard):
# a precompiled header is only used by a compile whose settings match the
# ones it was made with. The compiler cache takes the header's compile and
# the compiles that use it (ccache's sloppiness pch_defines,time_macros, set
# by tools/build.sh); clang leaves the time stamp out of the header and gcc
# keeps it out of the preprocessed text ccache hashes.
function(korv_precompiled_headers)
  if(NOT KORV_PCH)
    return()
  endif()
  korv_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(headers)
  set(all ${KORV_PCH_HEADERS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND all ${KORV_PCH_CLANG_HEADERS})
    list(SORT all)
  endif()
  foreach(h ${all})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  # The test programs' header adds the test framework and the declarations
  # of their fixture folders. The framework brings <string> along: with gcc
  # only where their sources are compiled without optimisation, where gcc
  # runs none of the checks those pragmas silence.
  set(test_headers ${headers} "$<$<COMPILE_LANGUAGE:CXX>:<cmake/korv_test_dirs.h>>")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR KORV_TEST_OPTIMIZE MATCHES "(^| )-O0( |$)")
    list(APPEND test_headers "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h>>")
  endif()
  set(owner_src ${CMAKE_SOURCE_DIR}/cmake/pch_owner.cpp)
  add_library(korv_pch_library OBJECT ${owner_src})
  add_executable(korv_pch_program ${owner_src})
  add_executable(korv_pch_test_program ${owner_src})
  target_precompile_headers(korv_pch_library PRIVATE ${headers})
  target_precompile_headers(korv_pch_program PRIVATE ${headers})
  target_precompile_headers(korv_pch_test_program PRIVATE ${test_headers})
  target_include_directories(korv_pch_test_program PRIVATE ${CMAKE_SOURCE_DIR})
  korv_test_compile_settings(korv_pch_test_program)
  foreach(owner korv_pch_library korv_pch_program korv_pch_test_program)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endforeach()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(test ${t} KORV_TEST_PROGRAM)
    get_target_property(skip ${t} KORV_NO_PCH)
    if(skip OR t MATCHES "^korv_pch_")
      continue()
    endif()
    if(test)
      set(owner korv_pch_test_program)
    elseif(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      set(owner korv_pch_library)
    elseif(type STREQUAL "EXECUTABLE")
      set(owner korv_pch_program)
    else()
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${owner})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${t} PRIVATE -fpch-preprocess)
    endif()
  endforeach()
endfunction()
