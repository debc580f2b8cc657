# The allocation counter (every form of operator new replaced), shared by the test programs and
# the benchmarks; never linked into the game.
if(NOT TARGET allocation_counter)
  add_library(allocation_counter STATIC ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
  target_include_directories(allocation_counter PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(allocation_counter PRIVATE ${BREACHLINE_WARNINGS})
endif()
