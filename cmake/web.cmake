# The browser build (emscripten): the libraries come from the prefix that
# scripts/build-web-libs.sh fills from Debian's source packages; header-only
# libraries come from Debian's own packages; nothing comes from emscripten's ports.
set(QUIVER_WEB_PREFIX "$ENV{HOME}/.cache/quiver-web" CACHE PATH "Libraries built for WebAssembly")
list(APPEND CMAKE_PREFIX_PATH ${QUIVER_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${QUIVER_WEB_PREFIX})

# Exceptions are off by default in emcc; the game and its libraries use them.
# -Wno-deprecated-experimental-coroutine: this compiler still finds coroutines under std::experimental.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Debian's header-only libraries, seen through a folder that holds only them, so
# the host's other headers never mix with the WebAssembly C library's.
set(QV_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${QV_HOST_HEADERS})
foreach(dir glm nlohmann toml++)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${QV_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
function(qv_header_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${QV_HOST_HEADERS})
endfunction()
qv_header_target(glm::glm)
qv_header_target(nlohmann_json::nlohmann_json)
# find_package(nlohmann_json) elsewhere finds this target through an empty config.
file(WRITE ${CMAKE_BINARY_DIR}/host_config/nlohmann_jsonConfig.cmake "# defined by cmake/web.cmake\n")
set(nlohmann_json_DIR ${CMAKE_BINARY_DIR}/host_config CACHE PATH "" FORCE)
qv_header_target(tomlplusplus::tomlplusplus)
# Debian's toml++ config points at an x86_64 shared library: header-only here.
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)

# A static library from the prefix, by full path (emcc would rewrite -lSDL2_mixer
# to its downloading port).
function(qv_prefix_library name file)
  if(NOT EXISTS ${QUIVER_WEB_PREFIX}/lib/${file})
    message(FATAL_ERROR "${QUIVER_WEB_PREFIX}/lib/${file} is missing: run scripts/build-web-libs.sh")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${QUIVER_WEB_PREFIX}/lib/${file})
  target_include_directories(${name} SYSTEM INTERFACE ${QUIVER_WEB_PREFIX}/include ${ARGN})
endfunction()
qv_prefix_library(SQLite::SQLite3 libsqlite3.a)
qv_prefix_library(GTest::gtest libgtest.a)
qv_prefix_library(GTest::gtest_main libgtest_main.a)
target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)
set(GTest_FOUND TRUE)
find_package(box2d REQUIRED)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no worker threads on the page

# The SDL libraries the window needs, in link order.
qv_prefix_library(qv_web_sdl2_mixer libSDL2_mixer.a ${QUIVER_WEB_PREFIX}/include/SDL2)
qv_prefix_library(qv_web_sdl2_ttf libSDL2_ttf.a ${QUIVER_WEB_PREFIX}/include/SDL2)
qv_prefix_library(qv_web_sdl2_image libSDL2_image.a ${QUIVER_WEB_PREFIX}/include/SDL2)
qv_prefix_library(qv_web_freetype libfreetype.a ${QUIVER_WEB_PREFIX}/include/freetype2)
qv_prefix_library(qv_web_sdl2 libSDL2.a ${QUIVER_WEB_PREFIX}/include/SDL2)
add_library(qv_web_sdl INTERFACE)
target_link_libraries(qv_web_sdl INTERFACE qv_web_sdl2_mixer qv_web_sdl2_ttf qv_web_sdl2_image qv_web_freetype
  qv_web_sdl2)
# SDL's audio needs this helper, which only emscripten's own SDL port would pull
# in. The names start with "$", so they go through a file, not the shell.
file(WRITE ${CMAKE_BINARY_DIR}/sdl_js_helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(qv_web_sdl INTERFACE -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_js_helpers.json
  -sMAX_WEBGL_VERSION=2)

# Node runs the test suites straight on the host's files (golden files, temp folders).
set(QV_WEB_NODE_TEST_LINK -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
