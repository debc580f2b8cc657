# The browser build (scripts/web): included right after project() through
# CMAKE_PROJECT_INCLUDE, under emcmake. The game's own CMake files stay as they are; this file
# points package lookups at the web libraries, stands in for the desktop GL loader, and at the
# end of the configure step turns the game executable into the page's module.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is for the browser build: configure with emcmake (scripts/web)")
endif()
if(NOT BREACHLINE_WEB_PREFIX OR NOT EXISTS "${BREACHLINE_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "BREACHLINE_WEB_PREFIX ('${BREACHLINE_WEB_PREFIX}') holds no web libraries: build with scripts/web")
endif()

# Only the web libraries: a desktop .pc file or header found by mistake would link nothing.
set(_web_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
file(MAKE_DIRECTORY "${_web_pc}")
# WebGL 2 is linked directly (no loader): the desktop loader's package is an empty one here and
# its header includes <GLES3/gl3.h>.
file(WRITE "${_web_pc}/epoxy.pc" "Name: epoxy\nDescription: GL ES 3 of the browser\nVersion: 1.5\nLibs:\nCflags: -I${CMAKE_SOURCE_DIR}/web/include\n")
set(ENV{PKG_CONFIG_LIBDIR} "${BREACHLINE_WEB_PREFIX}/lib/pkgconfig:${_web_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(PREPEND CMAKE_FIND_ROOT_PATH "${BREACHLINE_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${BREACHLINE_WEB_PREFIX}")

# Exceptions as WebAssembly instructions (the smaller of the two working builds); tail calls
# for the routines' symmetric transfer between coroutines. This compiler's libc++ has only the
# experimental coroutine header (platform/core/CoroutineCompat.h), which it warns about.
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

find_program(BREACHLINE_PYFTSUBSET pyftsubset REQUIRED)

function(breachline_web_finish)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(module "${CMAKE_BINARY_DIR}/module")
  set(fonts "${CMAKE_BINARY_DIR}/web-fonts")
  # The UI font at the path the text rasterizer opens, cut to the characters the game can show.
  set(font_dir /usr/share/fonts/truetype/dejavu)
  set(glyphs "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193")
  set(subset_fonts)
  foreach(face DejaVuSans DejaVuSans-Bold)
    add_custom_command(OUTPUT "${fonts}/${face}.ttf"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${fonts}"
      COMMAND ${BREACHLINE_PYFTSUBSET} "${font_dir}/${face}.ttf" "--unicodes=${glyphs}"
              "--output-file=${fonts}/${face}.ttf" --layout-features=kern,liga --no-hinting --desubroutinize
      DEPENDS "${font_dir}/${face}.ttf" VERBATIM)
    list(APPEND subset_fonts "${fonts}/${face}.ttf")
  endforeach()

  file(GLOB data_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
  set(page_files "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
                 "${CMAKE_SOURCE_DIR}/web/page.js" "${CMAKE_SOURCE_DIR}/web/sw.js"
                 "${CMAKE_SOURCE_DIR}/web/package_site.py")

  # The page's module replaces the desktop main: same game, one frame per browser frame.
  set_target_properties(breachline PROPERTIES SOURCES "${CMAKE_SOURCE_DIR}/web/WebMain.cpp;${CMAKE_SOURCE_DIR}/web/SaveSync.cpp;${CMAKE_SOURCE_DIR}/web/PixelBudget.cpp"
                        SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${module}")
  pkg_check_modules(WEB_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
  target_link_libraries(breachline PRIVATE PkgConfig::WEB_SQLITE)
  target_include_directories(breachline PRIVATE "${CMAKE_SOURCE_DIR}")
  # SDL2 built outside the ports misses two JavaScript helpers the ports would pull in; they are
  # named in a file because a `$` does not survive the build tool's shell.
  set(link_settings
      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
      -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
      "-sEXPORTED_FUNCTIONS=@${CMAKE_SOURCE_DIR}/web/exported-functions.json"
      -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
      "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
      "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
      "--preload-file=${fonts}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
      "--preload-file=${fonts}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    list(APPEND link_settings -O3)
  endif()
  target_link_options(breachline PRIVATE ${link_settings})
  # The linker's JavaScript optimizer finds its parser only among Debian's node modules.
  set_target_properties(breachline PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  set_property(TARGET breachline APPEND PROPERTY LINK_DEPENDS ${subset_fonts} ${data_files}
               "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/library-funcs.json"
               "${CMAKE_SOURCE_DIR}/web/exported-functions.json")
  add_custom_target(breachline_web_fonts DEPENDS ${subset_fonts})
  add_dependencies(breachline breachline_web_fonts)

  # The page's folder: the module under its build version, the page, the service worker, the
  # icons, and brotli and gzip copies for the server to send.
  add_custom_target(breachline_web ALL
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/web/package_site.py" --module "${module}"
            --web "${CMAKE_SOURCE_DIR}/web" --site "${site}"
    DEPENDS breachline ${page_files}
    VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL breachline_web_finish)
