# BuildConfig.h: the version and where the game's data/ lives, fixed at configure time. The
# binary looks beside itself first (an installed tree, wherever its prefix was moved), then in
# the source tree it was built from, then in the configured install directory.

set(BREACHLINE_INSTALL_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/breachline)
set(BREACHLINE_SOURCE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(BREACHLINE_INSTALL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/breachline)
file(RELATIVE_PATH BREACHLINE_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${BREACHLINE_INSTALL_DATA_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${PROJECT_BINARY_DIR}/generated/BuildConfig.h @ONLY)
add_library(breachline_build_config INTERFACE)
target_include_directories(breachline_build_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
