# CLI11 from the machine's headers, for the WebAssembly build.
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${TERZINE_WEB_INCLUDE})
endif()
