# The game screen's two restarts through KorvFull's headless switch: a
# mission whose script makes the quick-restart save is played on, restarted
# from that save (QUICKRESTART) and from the mission start (RESTART), and
# after each restart every tick traces the hash of the uninterrupted run at
# the same tick. The first tick of a restart from the start is left out: the
# game options take effect at tick 1 of every game, so in the first game of
# a process they are still unset during that one tick.
#   -DKORVFULL=<program> -DGAME=<game folder> -DMISSION=<name> -DTICKS=<n> -DRESTART=<tick> -DOUT=<folder>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)

include(${CMAKE_CURRENT_LIST_DIR}/headless_run.cmake)

# The trace lines printed after the restart line.
function(after_restart out_var)
  string(FIND "${out}" "KorvFull: restarted after tick" at)
  if(at LESS 0)
    message(FATAL_ERROR "no restart:\n${out}${err}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 rest)
  string(REGEX MATCHALL "\n *[0-9]+ +[0-9]+ [0-9a-f]+" lines "${rest}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# Lists of equal length from their start; the text of the first difference.
function(compare_traces what expected got)
  list(LENGTH got n)
  list(LENGTH expected m)
  if(n EQUAL 0 OR NOT n EQUAL m)
    message(FATAL_ERROR "${what}: ${n} ticks traced after the restart, ${m} expected")
  endif()
  foreach(i RANGE 0 ${n})
    if(i EQUAL n)
      break()
    endif()
    list(GET expected ${i} a)
    list(GET got ${i} b)
    if(NOT a STREQUAL b)
      message(FATAL_ERROR "${what}: '${b}' where the uninterrupted run has '${a}'")
    endif()
  endforeach()
  message("${what}: ${n} ticks agree")
endfunction()

run_mission(${TICKS} TRACE COMMANDS ${COMMANDS})
if(NOT rc EQUAL 0 OR NOT out MATCHES "quick-restart save made after tick ([0-9]+)")
  message(FATAL_ERROR "the uninterrupted run made no quick-restart save (exit code ${rc}):\n${out}${err}")
endif()
set(quick ${CMAKE_MATCH_1})
if(NOT quick LESS RESTART)
  message(FATAL_ERROR "the quick-restart save comes after tick ${quick}, not before the restart at ${RESTART}")
endif()
set(whole "${trace}")

run_mission(${TICKS} TRACE COMMANDS ${COMMANDS} QUICKRESTART ${RESTART})
if(NOT rc EQUAL 0 OR NOT out MATCHES "restarted after tick ${RESTART} from the quick-restart save, going on after tick ${quick}")
  message(FATAL_ERROR "the quick restart ended with ${rc}:\n${out}${err}")
endif()
after_restart(got)
after_tick(${quick} whole expected)
after_tick(${quick} got got)
list(LENGTH got n)
list(SUBLIST expected 0 ${n} expected)
compare_traces("restart from the quick-restart save after tick ${quick}" "${expected}" "${got}")

run_mission(${TICKS} TRACE COMMANDS ${COMMANDS} RESTART ${RESTART})
if(NOT rc EQUAL 0 OR NOT out MATCHES "restarted after tick ${RESTART} from the mission start, going on after tick 0")
  message(FATAL_ERROR "the restart from the mission start ended with ${rc}:\n${out}${err}")
endif()
after_restart(got)
after_tick(1 whole expected)
after_tick(1 got got)
list(LENGTH got n)
list(SUBLIST expected 0 ${n} expected)
compare_traces("restart from the mission start" "${expected}" "${got}")

# Without a quick-restart save by then the restart is refused.
run_mission(${TICKS} COMMANDS ${COMMANDS} QUICKRESTART 5)
if(NOT rc EQUAL 3 OR NOT err MATCHES "no quick-restart save to restart from after tick 5")
  message(FATAL_ERROR "a quick restart before the save: exit code ${rc}, expected 3:\n${out}${err}")
endif()
file(GLOB_RECURSE paks ${GAME}/UserProfiles/___tmp.kvp)
if(paks)
  file(REMOVE ${paks})
endif()
