# The sample mission played in KorvFull's window and headless, for the tests
# that compare the two tick by tick.
#
# play_sample_window(<result regex> <env assignments...>): plays it in the
# window with the given environment ("NAME=value" each) and the trace of
# every tick's state hash in ${OUT}/window_trace.txt; fails unless the
# program ends well and prints a result line matching <result regex>, whose
# first group then is window_frames and second window_ticks.
function(play_sample_window result)
  set(names KORV_TICK_TRACE)
  set(ENV{KORV_TICK_TRACE} ${OUT}/window_trace.txt)
  foreach(a IN LISTS ARGN)
    string(FIND "${a}" "=" eq)
    string(SUBSTRING "${a}" 0 ${eq} name)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${a}" ${from} -1 value)
    set(ENV{${name}} "${value}")
    list(APPEND names ${name})
  endforeach()
  execute_process(COMMAND ${GAME}/KorvFull WINDOW MISSION Sample WORKING_DIRECTORY ${GAME}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  foreach(name IN LISTS names)
    unset(ENV{${name}})
  endforeach()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the window game ended with ${rc}")
  endif()
  if(NOT out MATCHES "${result}")
    message(FATAL_ERROR "the window game printed no result or ended early")
  endif()
  set(window_frames ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(window_ticks ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# headless_sample_trace(<ticks> <extra arguments...>): the headless run of
# that many ticks with TRACE; its output in headless_out, the trace lines in
# headless_trace.
function(headless_sample_trace ticks)
  execute_process(COMMAND ${GAME}/KorvFull RUNMISSION Sample ${ticks} TRACE ${ARGN}
                  WORKING_DIRECTORY ${GAME} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the headless run failed:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "[^\n]*\n" out_lines "${out}")
  set(trace "")
  foreach(l IN LISTS out_lines)
    if(l MATCHES "^ +[0-9]+ +[0-9]+ [0-9a-f]+\n$")
      string(APPEND trace "${l}")
    endif()
  endforeach()
  set(headless_out "${out}" PARENT_SCOPE)
  set(headless_trace "${trace}" PARENT_SCOPE)
endfunction()
