# The browser build (emscripten, scripts/web). Wasm exceptions: smaller and faster than JavaScript
# ones, and the frame loop needs no ASYNCIFY (which cannot be combined with them).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Header-only libraries (tinygltf, stb) staged by scripts/web; never the host's /usr/include.
if(QUILLO_WEB_PREFIX)
  include_directories(SYSTEM ${QUILLO_WEB_PREFIX}/include)
endif()
