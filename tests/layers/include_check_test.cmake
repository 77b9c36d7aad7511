# The include check that the build runs on each lower folder (cmake/IncludeCheck.cmake with the
# rules the build wrote to <build>/layers/), run here on altered copies of those folders.
#   cmake -DRULES_DIR=<build>/layers -DCHECK=<cmake/IncludeCheck.cmake> -DWORK=<scratch folder>
#         -DMODE=tree|injected -P include_check_test.cmake
# tree: every lower folder as it is passes. injected: each include of the table below, added to
# a copy of its folder, fails the check, and the failure names the file and the include.
cmake_minimum_required(VERSION 3.25)
foreach(variable RULES_DIR CHECK WORK MODE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "include_check_test.cmake needs -D${variable}=...")
  endif()
endforeach()

# Runs the check of `folder`; `source_dir` empty for the tree itself.
function(run_check folder source_dir result output)
  set(override "")
  if(source_dir)
    set(override "-DSOURCE_DIR=${source_dir}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} "-DRULES=${RULES_DIR}/${folder}.cmake" ${override}
                          -P "${CHECK}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

file(GLOB rules_files "${RULES_DIR}/*.cmake")
set(folders "")
foreach(rules IN LISTS rules_files)
  get_filename_component(folder "${rules}" NAME_WE)
  list(APPEND folders ${folder})
endforeach()
foreach(expected text platform draw)
  if(NOT expected IN_LIST folders)
    message(FATAL_ERROR "the build checks no includes of ${expected}/ (rules: ${folders})")
  endif()
endforeach()

if(MODE STREQUAL "tree")
  foreach(folder IN LISTS folders)
    run_check(${folder} "" code out)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${folder}/ fails its include check:\n${out}")
    endif()
  endforeach()
  message(STATUS "${folders}: every include allowed")
  return()
endif()

# folder | file to alter | the line added to it
set(cases
  "platform|clock.h|#include <QtWidgets/QApplication>"
  "platform|log_file.cpp|#include <QPainter>"
  "platform|port_list.cpp|#include <qwidget.h>"
  "platform|tarnik_comm.h|  #  include <QtGui>"
  "platform|clock.cpp|#include \"plot/plot_state.h\""
  "platform|os.h|#include \"../shell/frm_trazeline.h\""
  "platform|memory.h|#include \"draw/plot_canvas.h\""
  "text|numbers.h|#include <QString>"
  "text|failure.h|#include <QtCore/QByteArray>"
  "text|sample_csv.cpp|#include \"platform/clock.h\""
  "text|version.h|#include \"src/view/message_list.h\""
  "draw|reporter.cpp|#include \"stream/stream_constants.h\""
  "core|*|#include <QWidget>"
  "core|*|#include \"platform/clock.h\"")
set(checked 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 name)
  list(GET fields 2 include)
  if(NOT folder IN_LIST folders)
    continue() # a folder this tree does not have (yet)
  endif()
  include("${RULES_DIR}/${folder}.cmake") # its SOURCE_DIR: the tree to copy
  set(copy "${WORK}/src")
  file(REMOVE_RECURSE "${WORK}")
  file(COPY "${SOURCE_DIR}/${folder}" DESTINATION "${copy}")
  if(name STREQUAL "*")
    file(GLOB headers RELATIVE "${copy}/${folder}" "${copy}/${folder}/*.h")
    list(GET headers 0 name)
  endif()
  if(NOT EXISTS "${copy}/${folder}/${name}")
    message(FATAL_ERROR "no ${folder}/${name} to alter")
  endif()
  run_check(${folder} "${copy}" code out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the unaltered copy of ${folder}/ fails already:\n${out}")
  endif()
  file(APPEND "${copy}/${folder}/${name}" "\n${include}\n")
  run_check(${folder} "${copy}" code out)
  string(STRIP "${include}" shown)
  string(FIND "${out}" "${folder}/${name}: ${shown}" at)
  if(code EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR
      "${folder}/${name} with '${include}' should fail its include check naming it; got:\n${out}")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "${checked} injected includes refused")
