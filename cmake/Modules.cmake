# One static library per module. Sources are picked up by folder, so adding a file needs no
# edit here; tests for module X live in tests/<layer>/X and become one test program.

set(BREACHLINE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own string concatenation ("text" +
# std::string) where no overlap can happen (a known false positive of that release, fixed in 13).
# It fires in ordinary test code on every such line, so it is off for GCC 12 only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND BREACHLINE_WARNINGS -Wno-restrict)
endif()
if(BREACHLINE_WERROR)
  list(APPEND BREACHLINE_WARNINGS -Werror)
endif()

# Build speed from scratch (CI builds every tree anew): each test program compiles as a few
# unity batches, and the heavy headers are precompiled once per target. Both are plain options;
# -DBREACHLINE_PCH=OFF -DBREACHLINE_UNITY_TESTS=OFF compiles every file on its own.
option(BREACHLINE_UNITY_TESTS "Compile each test program in unity batches" ON)
option(BREACHLINE_PCH "Precompile the standard, glm and GoogleTest headers" ON)
set(BREACHLINE_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <functional> <limits> <memory>
    <optional> <string> <string_view> <unordered_map> <utility> <vector> <glm/glm.hpp>)

# GCC 12 loses the system-header mark of libstdc++ code that comes from a precompiled header or
# is inlined into a unity batch, and then reports -Warray-bounds and -Wstringop-overflow/overread in
# char_traits' string copies where nothing is out of bounds (the family of false positives of
# -Wrestrict above, fixed in 13). Off only for such targets of GCC 12; clang's fuzz build and the
# sanitizers still check the same code.
function(breachline_gcc12_batch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# A test file that clashes with its batch mates (two helpers of one name in anonymous
# namespaces) is compiled on its own: set_source_files_properties(F PROPERTIES
# SKIP_UNITY_BUILD_INCLUSION ON) in tests/CMakeLists.txt.
function(breachline_test_speedups target)
  if(BREACHLINE_UNITY_TESTS AND NOT target STREQUAL test_support)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  if(BREACHLINE_UNITY_TESTS OR BREACHLINE_PCH)
    breachline_gcc12_batch_warnings(${target})
  endif()
  # Line tables are enough for a failing test's backtrace and cost a quarter less to compile and
  # link than full debug information; the game and its libraries keep the build type's -g.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -g1)
  endif()
  if(BREACHLINE_PCH)
    # One precompiled GoogleTest header for every test program (GCC takes it whatever the
    # program's own definitions; clang wants them equal, so there each program has its own).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT target STREQUAL test_support)
      target_precompile_headers(${target} REUSE_FROM test_support)
    else()
      target_precompile_headers(${target} PRIVATE ${BREACHLINE_PCH_HEADERS} <gtest/gtest.h>)
    endif()
  endif()
endfunction()

# EXCLUDE: subfolders of `dir` that are modules of their own. PCH: headers of lower modules that
# nearly every file of this one includes, precompiled with the standard ones.
function(breachline_module target dir)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_DEPS;EXCLUDE;PCH" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(sub ${M_EXCLUDE})
    file(GLOB_RECURSE excluded CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/${sub}/*.cpp)
    if(excluded)
      list(REMOVE_ITEM srcs ${excluded})
    endif()
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${BREACHLINE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_SYSTEM_DEPS})
    # A precompiled header costs about as much as the headers of ten files, so only the larger
    # modules have one.
    list(LENGTH srcs count)
    if(BREACHLINE_PCH AND count GREATER_EQUAL 10)
      target_precompile_headers(${target} PRIVATE ${BREACHLINE_PCH_HEADERS} ${M_PCH})
      breachline_gcc12_batch_warnings(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# tests/<dir>/*.cpp -> one GoogleTest program registered with CTest.
# COST: a rough weight for CTest to start the slow programs' tests first (a clean tree has no
# timings of its own yet, and a long test started last leaves the other cores idle).
function(breachline_tests name dir)
  cmake_parse_arguments(T "" "COST" "DEPS" ${ARGN})
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${BREACHLINE_WARNINGS})
  target_link_libraries(${name} PRIVATE test_support ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  breachline_test_speedups(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 COST ${T_COST})
endfunction()

function(breachline_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${BREACHLINE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
