# The web page: the game and engine built to WebAssembly with the web
# backend, and everything the page serves beside it, gathered in build/web
# by tools/web_site.py (any static web server can serve that folder as it
# is; docs/web.md says how to send its pre-compressed files).

set(REELSIDE_SITE ${PROJECT_SOURCE_DIR}/build/web)
set(REELSIDE_PROGRAM_DIR ${CMAKE_BINARY_DIR}/page)

file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/*.cpp)
add_library(reelside_platform_web STATIC ${PLATFORM_WEB_SOURCES})
target_link_libraries(reelside_platform_web PUBLIC reelside_platform)

add_executable(reelside_web app/web/web_main.cpp)
target_link_libraries(reelside_web PRIVATE reelside_game reelside_platform_web)
set(REELSIDE_WEB_JS_LIBRARY ${PROJECT_SOURCE_DIR}/platform/web/web_library.js)
set(REELSIDE_WEB_PRE_JS ${PROJECT_SOURCE_DIR}/platform/web/web_pre.js)
set_target_properties(reelside_web PROPERTIES
  OUTPUT_NAME reelside
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${REELSIDE_PROGRAM_DIR}
  LINK_DEPENDS "${REELSIDE_WEB_JS_LIBRARY};${REELSIDE_WEB_PRE_JS}")
target_link_options(reelside_web PRIVATE
  -O2
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sDISABLE_EXCEPTION_CATCHING=0
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,ccall,callMain,addRunDependency,removeRunDependency]"
  --js-library ${REELSIDE_WEB_JS_LIBRARY}
  --pre-js ${REELSIDE_WEB_PRE_JS})

# The page, its service worker and manifest, the game data, the fonts cut
# down to the characters the game draws, the icons and the shipped replays
# beside the program, under hashed names and pre-compressed. It runs at
# every build (a second or so when nothing changed: the slow steps keep
# their results) and stops the build when a string the game can show has a
# character the fonts lack. fontTools is Debian's python3-fonttools, for
# Debian's own Python.
find_program(REELSIDE_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT REELSIDE_SYSTEM_PYTHON)
  find_program(REELSIDE_SYSTEM_PYTHON python3 REQUIRED)
endif()
add_custom_target(reelside_site ALL
  COMMAND ${REELSIDE_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web_site.py
          --source ${PROJECT_SOURCE_DIR} --program ${REELSIDE_PROGRAM_DIR}
          --work ${CMAKE_BINARY_DIR}/site-work --out ${REELSIDE_SITE}
  COMMENT "The web page's folder: ${REELSIDE_SITE}"
  VERBATIM)
add_dependencies(reelside_site reelside_web)
