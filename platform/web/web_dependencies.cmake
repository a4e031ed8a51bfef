# What the browser build stands on, in place of the desktop's packages:
# the two header-only libraries from the system (only their own folders on
# the include path: the system's C headers would clash with the compiler's),
# the C++ library's missing pieces (platform/web/include, first on the path),
# exceptions (the game data and replay readers report bad input with them),
# and the web backend.

set(REELSIDE_WEB_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run ./setup.sh")
  endif()
  file(MAKE_DIRECTORY ${REELSIDE_WEB_HEADERS})
  file(CREATE_LINK /usr/include/${dir} ${REELSIDE_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${REELSIDE_WEB_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${REELSIDE_WEB_HEADERS})
# No threads in the page: the maths' thread pools are for the desktop tools.
add_library(Threads::Threads INTERFACE IMPORTED)

include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/include)
add_compile_options(-fexceptions)
# libc++ 14 marks its coroutine names as experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
