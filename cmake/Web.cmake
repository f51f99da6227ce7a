# The engine and terzine-sim built for WebAssembly with Emscripten (emcmake),
# from the same sources: included by the top CMakeLists.txt when EMSCRIPTEN.
#
# Emscripten looks for packages in its own sysroot only, where the header-only
# libraries the engine uses are not, and the machine's /usr/include cannot go
# on the include path (its C headers would shadow Emscripten's). So those
# libraries' folders are linked into one include folder of the build tree,
# and web/*-config.cmake give the targets find_package expects from it; {fmt}
# is used header-only, as its library is built for the machine.
set(TERZINE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${TERZINE_WEB_INCLUDE})
foreach(folder fmt nlohmann CLI)
  if(NOT EXISTS ${TERZINE_WEB_INCLUDE}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${TERZINE_WEB_INCLUDE}/${folder} SYMBOLIC)
  endif()
endforeach()
foreach(package fmt nlohmann_json CLI11)
  set(${package}_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)
endforeach()

# The program throws; it reaches the real files under node (NODERAWFS); its
# memory grows as a study or the exact solver needs. The study and exact
# workers are std::threads: with -pthread they are Web Workers, a pool
# started before main so that the first one never waits for the event loop.
add_compile_options(-fexceptions -pthread)
add_link_options(-fexceptions -pthread -sPTHREAD_POOL_SIZE=8 -sPTHREAD_POOL_SIZE_STRICT=2 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 -Wno-pthreads-mem-growth --pre-js ${CMAKE_CURRENT_LIST_DIR}/web/node-pre.js)
