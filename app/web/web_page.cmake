# The web page: the game and engine built to WebAssembly with the web
# backend, and everything the page serves beside it, gathered in build/web
# (any static web server can serve that folder as it is).

set(REELSIDE_SITE ${PROJECT_SOURCE_DIR}/build/web)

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
  RUNTIME_OUTPUT_DIRECTORY ${REELSIDE_SITE}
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

# The page, the game data, the fonts and the shipped replays beside the script.
set(REELSIDE_DEJAVU /usr/share/fonts/truetype/dejavu)
set(REELSIDE_SITE_FILES
  ${PROJECT_SOURCE_DIR}/app/web/index.html=index.html
  ${PROJECT_SOURCE_DIR}/data/game.json=game.json
  ${PROJECT_SOURCE_DIR}/data/icon.png=icon.png
  ${REELSIDE_DEJAVU}/DejaVuSans.ttf=fonts/DejaVuSans.ttf
  ${REELSIDE_DEJAVU}/DejaVuSans-Bold.ttf=fonts/DejaVuSans-Bold.ttf)
file(GLOB REELSIDE_REPLAYS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/app/replays/*.jsonl)
foreach(r ${REELSIDE_REPLAYS})
  get_filename_component(name ${r} NAME)
  list(APPEND REELSIDE_SITE_FILES ${r}=replays/${name})
endforeach()
set(site_outputs)
foreach(entry ${REELSIDE_SITE_FILES})
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${REELSIDE_SITE}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${REELSIDE_SITE}/${to}
    DEPENDS ${from} VERBATIM)
  list(APPEND site_outputs ${REELSIDE_SITE}/${to})
endforeach()
add_custom_target(reelside_site ALL DEPENDS ${site_outputs})
add_dependencies(reelside_web reelside_site)
