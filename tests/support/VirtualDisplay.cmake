# The private X server helper, shared by the test programs and the benchmarks; never linked
# into the game.
if(NOT TARGET virtual_display)
  add_library(virtual_display STATIC ${CMAKE_CURRENT_LIST_DIR}/VirtualDisplay.cpp)
  target_include_directories(virtual_display PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(virtual_display PRIVATE ${BREACHLINE_WARNINGS})
endif()
