# Our own messages are written in English in the code and shown in Russian:
# each folder keeps its Russian translation in a <folder>_ru.ts file (made and
# brought up to date with lupdate, see README), and lrelease compiles them all
# into one bin/translations/brx_ru.qm beside the program.

find_program(BRX_LRELEASE NAMES lrelease lrelease-qt6
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}" "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
  REQUIRED)

set_property(GLOBAL PROPERTY BRX_TS_FILES "")

# Adds a folder's translation file to the program's.
function(brx_add_translation ts)
  get_filename_component(path "${ts}" ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY BRX_TS_FILES "${path}")
endfunction()

function(brx_build_translations)
  get_property(ts_files GLOBAL PROPERTY BRX_TS_FILES)
  set(qm "${CMAKE_BINARY_DIR}/bin/translations/brx_ru.qm")
  add_custom_command(OUTPUT "${qm}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/bin/translations"
    COMMAND "${BRX_LRELEASE}" -silent -nounfinished ${ts_files} -qm "${qm}"
    DEPENDS ${ts_files}
    COMMENT "Compiling the Russian translation")
  add_custom_target(brx_translations ALL DEPENDS "${qm}")
  set(BRX_TRANSLATION_QM "${qm}" PARENT_SCOPE)
  set_property(GLOBAL PROPERTY BRX_TRANSLATION_QM "${qm}")
endfunction()
