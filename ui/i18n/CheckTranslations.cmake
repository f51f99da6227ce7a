# Fails when a translation file is out of date with the window's sources:
# lupdate run on a copy of it must change nothing, and no text may be left
# untranslated or kept after its source text is gone.
#
#   cmake -DLUPDATE=... -DTS=file.ts -DSOURCES_FILE=list -DINCLUDE=dir -DWORK=dir -DSTAMP=file
#         -P CheckTranslations.cmake
get_filename_component(name "${TS}" NAME)
set(copy "${WORK}/${name}")
file(COPY_FILE "${TS}" "${copy}")
file(STRINGS "${SOURCES_FILE}" sources)
execute_process(
  COMMAND "${LUPDATE}" -silent -I "${INCLUDE}" -locations none -source-language it -target-language en ${sources} -ts "${copy}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed on ${TS}")
endif()
file(READ "${TS}" committed)
file(READ "${copy}" updated)
if(NOT committed STREQUAL updated)
  message(FATAL_ERROR "${TS} is out of date with the sources: run `cmake --build BUILD --target update_translations`, "
                      "translate what it marks unfinished, and build again")
endif()
foreach(mark unfinished obsolete vanished)
  string(FIND "${committed}" "type=\"${mark}\"" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${TS} holds a text marked ${mark}: translate it, or remove it")
  endif()
endforeach()
file(TOUCH "${STAMP}")
