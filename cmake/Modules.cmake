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

# EXCLUDE: subfolders of `dir` that are modules of their own.
function(breachline_module target dir)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_DEPS;EXCLUDE" ${ARGN})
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
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# tests/<dir>/*.cpp -> one GoogleTest program registered with CTest.
function(breachline_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${BREACHLINE_WARNINGS})
  target_link_libraries(${name} PRIVATE test_support ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

function(breachline_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${BREACHLINE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
