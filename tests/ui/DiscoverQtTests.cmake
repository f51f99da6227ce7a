# One ctest entry per QtTest function, as gtest_discover_tests makes one per
# GoogleTest case: after each build this file, run as a script, reads the
# executable's -functions list and writes an entry for each. A timeout then
# covers one function, not a whole file, and `ctest -j` runs the functions of
# one file side by side. A data-driven function runs all its rows.
#
#   discover_qt_tests(<target> TEST_PREFIX <prefix> CONFIG_HOME <folder>
#                     STATE_HOME_PREFIX <path> TIMEOUT <seconds>)
#
# names each entry <prefix><function> and runs it offscreen with
# XDG_CONFIG_HOME at <folder> and XDG_STATE_HOME at <path><function>: the
# functions keep journals and study checkpoints there, and two run at once
# must not see each other's (a study in one locks the folder against the
# other). The listing, too, is stopped after TIMEOUT.

if(CMAKE_SCRIPT_MODE_FILE)
  # Run after a build: TEST_EXECUTABLE, TEST_PREFIX, CONFIG_HOME,
  # STATE_HOME_PREFIX, TIMEOUT, WORKING_DIRECTORY, CTEST_FILE. The listing
  # has both XDG folders at the unused one; one that fails leaves no stale
  # entries behind.
  file(REMOVE "${CTEST_FILE}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{XDG_CONFIG_HOME} "${CONFIG_HOME}")
  set(ENV{XDG_STATE_HOME} "${CONFIG_HOME}")
  execute_process(COMMAND "${TEST_EXECUTABLE}" -functions
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
    TIMEOUT ${TIMEOUT})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} -functions: ${status}\n${listing}${errors}")
  endif()
  # The QtTest line that ends a run which skipped some and failed none.
  set(skipped "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
  set(script "")
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  foreach(line IN LISTS lines)
    # Anything but a function's name means the listing is not understood.
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
      message(FATAL_ERROR "${TEST_EXECUTABLE} -functions: unexpected line: ${line}")
    endif()
    set(function "${CMAKE_MATCH_1}")
    set(name "${TEST_PREFIX}${function}")
    set(environment "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CONFIG_HOME}")
    string(APPEND environment ";XDG_STATE_HOME=${STATE_HOME_PREFIX}${function}")
    # QtTest's own limit of a function (300 s) would stop a slow function on
    # a loaded machine: ctest's timeout alone is the hang guard.
    math(EXPR function_timeout_ms "${TIMEOUT} * 1000")
    string(APPEND environment ";QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[${function}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] TIMEOUT ${TIMEOUT}\n"
      "  ENVIRONMENT [==[${environment}]==]\n"
      "  SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
  endforeach()
  if(script STREQUAL "")
    message(FATAL_ERROR "${TEST_EXECUTABLE} -functions: no test function")
  endif()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(discover_qt_tests_script "${CMAKE_CURRENT_LIST_FILE}")

function(discover_qt_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;CONFIG_HOME;STATE_HOME_PREFIX;TIMEOUT" "")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_PREFIX=${arg_TEST_PREFIX}"
      -D "CONFIG_HOME=${arg_CONFIG_HOME}"
      -D "STATE_HOME_PREFIX=${arg_STATE_HOME_PREFIX}"
      -D "TIMEOUT=${arg_TIMEOUT}"
      -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      -D "CTEST_FILE=${ctest_file}"
      -P "${discover_qt_tests_script}"
    VERBATIM)
  # Until the executable is built, or when its listing failed, one entry
  # that fails says so.
  file(WRITE "${include_file}"
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${arg_TEST_PREFIX}NOT_BUILT]==] [==[${arg_TEST_PREFIX}NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
