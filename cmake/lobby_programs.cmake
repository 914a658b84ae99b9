# Two KorvFull processes in their windows (the test's video driver), each in
# its own copy of the game folder bound to the test's loopback address,
# driven by input scripts in which {OUT} stands for the output folder and
# {ADDRESS} for the loopback address. The guest starts with the join switch
# /J (it keeps trying for 30 s), the host with /H; each writes its tick
# trace to <out>/<who>_ticks.txt and its output to <out>/<who>.txt.
#   korv_run_lobby_programs(<out> <game folder> <host script> <guest script>
#     [HOST_ARGS <switch>...] [INI <key=value>...] [HOST_ENV <v=x>...] [GUEST_ENV <v=x>...]
#     [PAUSE_HOST <file> <seconds>] [PAUSE_GUEST <file> <seconds>] [THIRD <script>] [THIRD_ENV <v=x>...]
#     [GUEST_MENU])
# GUEST_MENU starts the guest without the join switch, at the main menu.
# INI sets existing korv.ini keys in every copy. PAUSE_HOST stops the host's
# process (all its threads, its server's too) for that many seconds once the
# file is there, as a machine that hangs would. PAUSE_GUEST stops the guest's
# once the file is there, writes <file>_late when it has been stopped for that
# many seconds and lets it go on once <file>_over is there (or the host has
# ended): the host's script waits for the one and writes the other. THIRD starts a second guest
# ("third", joined as the guest is) with its own script. <out>/guest_ended
# is written when the guest's program has ended (a host's script may wait
# for it). Sets in the caller:
# address, host_out, guest_out, third_out (with THIRD) and codes ("guest
# <exit> host <exit>", then " third <exit>" with THIRD).
include(${CMAKE_CURRENT_LIST_DIR}/loopback_game.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/game_copy.cmake)

function(korv_run_lobby_programs out game host_script guest_script)
  cmake_parse_arguments(PARSE_ARGV 4 arg "GUEST_MENU" "THIRD" "HOST_ARGS;INI;HOST_ENV;GUEST_ENV;PAUSE_HOST;PAUSE_GUEST;THIRD_ENV")
  korv_loopback_address(${out} address)
  file(READ ${host_script} script_host)
  file(READ ${guest_script} script_guest)
  set(programs host guest)
  set(third "")
  set(third_wait "; echo")
  if(arg_THIRD)
    file(READ ${arg_THIRD} script_third)
    list(APPEND programs third)
  endif()
  foreach(who ${programs})
    file(MAKE_DIRECTORY ${out}/${who}/config ${out}/${who}/user ${out}/${who}/game)
    korv_copy_game(${game} ${out}/${who}/game)
    korv_loopback_ini(${out}/${who}/game/korv.ini ${address})
    file(READ ${out}/${who}/game/korv.ini ini)
    foreach(line ${arg_INI})
      string(REGEX REPLACE "=.*" "" key "${line}")
      string(REGEX REPLACE "${key}=[^\r\n]*" "${line}" ini "${ini}")
    endforeach()
    file(WRITE ${out}/${who}/game/korv.ini "${ini}")
    string(REPLACE "{OUT}" "${out}" text "${script_${who}}")
    string(REPLACE "{ADDRESS}" "${address}" text "${text}")
    file(WRITE ${out}/${who}/script.txt "${text}")
    string(TOUPPER ${who} upper)
    list(JOIN arg_${upper}_ENV " " extra)
    set(env_${who} "XDG_CONFIG_HOME=${out}/${who}/config XDG_DATA_HOME=${out}/${who}/user \
KORV_INPUT_SCRIPT=${out}/${who}/script.txt KORV_TICK_TRACE=${out}/${who}_ticks.txt ${extra}")
  endforeach()
  list(JOIN arg_HOST_ARGS " " host_args)
  set(pause "")
  if(arg_PAUSE_HOST)
    list(GET arg_PAUSE_HOST 0 pause_file)
    list(GET arg_PAUSE_HOST 1 pause_seconds)
    set(pause "( while [ ! -e ${pause_file} ]; do sleep 0.05; done; kill -STOP $host; sleep ${pause_seconds}; \
kill -CONT $host ) & pauser=$!; ")
  endif()
  if(arg_PAUSE_GUEST)
    list(GET arg_PAUSE_GUEST 0 pause_file)
    list(GET arg_PAUSE_GUEST 1 pause_seconds)
    set(pause "( while [ ! -e ${pause_file} ]; do sleep 0.05; done; kill -STOP $guest; sleep ${pause_seconds}; \
touch ${pause_file}_late; while [ ! -e ${pause_file}_over ] && kill -0 $host 2>/dev/null; do sleep 0.05; done; \
kill -CONT $guest ) & pauser=$!; ")
  endif()
  if(arg_THIRD)
    set(third "cd ${out}/third/game && env ${env_third} ./KorvFull WINDOW /J x ${address} > ${out}/third.txt 2>&1 & \
third=$!; ")
    set(third_wait "; wait $third; t=$?; echo '' third $t")
  endif()
  # The guest's join switch keeps trying until the host's server answers.
  set(guest_join "/J x ${address}")
  if(arg_GUEST_MENU)
    set(guest_join "")
  endif()
  execute_process(
    COMMAND sh -c "cd ${out}/guest/game && env ${env_guest} ./KorvFull WINDOW ${guest_join} > ${out}/guest.txt 2>&1 & \
guest=$!; ${third}cd ${out}/host/game && env ${env_host} ./KorvFull ${host_args} WINDOW /H > ${out}/host.txt 2>&1 & host=$!; \
${pause}wait $guest; g=$?; touch ${out}/guest_ended; wait $host; h=$?; [ -n \"$pauser\" ] && kill $pauser 2>/dev/null; \
printf 'guest %s host %s' $g $h${third_wait}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE exits TIMEOUT 1200)
  if(NOT rc EQUAL 0)
    # Every wait of the scripts gives up long before this.
    set(exits "the programs had not ended after 1200 s (${rc}); ${exits}")
  endif()
  file(READ ${out}/host.txt host_text)
  file(READ ${out}/guest.txt guest_text)
  set(third_shown "")
  if(arg_THIRD)
    file(READ ${out}/third.txt third_text)
    set(third_shown "third:\n${third_text}\n")
    set(third_out "${third_text}" PARENT_SCOPE)
  endif()
  message("host:\n${host_text}\nguest:\n${guest_text}\n${third_shown}${exits}")
  set(address ${address} PARENT_SCOPE)
  set(host_out "${host_text}" PARENT_SCOPE)
  set(guest_out "${guest_text}" PARENT_SCOPE)
  set(codes "${exits}" PARENT_SCOPE)
endfunction()

# Fails unless the run went through: no script waited in vain, the
# programs ended with exit code 0 (CODES "guest <g> host <h>[ third <t>]":
# those) and every screen a script photographed is there (host_out,
# guest_out, third_out and codes of korv_run_lobby_programs; THIRD its script).
function(korv_check_lobby_run out host_script guest_script)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "CODES;THIRD" "")
  if(NOT arg_CODES)
    set(arg_CODES "guest 0 host 0")
    if(arg_THIRD)
      set(arg_CODES "guest 0 host 0 third 0")
    endif()
  endif()
  if(host_out MATCHES "in vain" OR guest_out MATCHES "in vain" OR third_out MATCHES "in vain")
    message(FATAL_ERROR "a script waited in vain")
  endif()
  if(NOT codes MATCHES "${arg_CODES}")
    message(FATAL_ERROR "the processes ended with ${codes}, not ${arg_CODES}")
  endif()
  foreach(script ${host_script} ${guest_script} ${arg_THIRD})
    file(STRINGS ${script} shots REGEX " shot ")
    foreach(line ${shots})
      string(REGEX REPLACE ".* shot \\{OUT\\}/" "" png "${line}")
      if(NOT EXISTS ${out}/${png})
        message(FATAL_ERROR "no ${png}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails unless the first game an output reports ran one tick a frame: at
# least 98 in 100 of its frames that ran ticks ran exactly one (the test
# clock gives every frame its length, so a frame runs more only to catch up
# with the network's backlog; a frame that waits for a tick, or stands in a
# pause, runs none).
function(korv_check_pace who text)
  if(NOT text MATCHES "pace: ([0-9]+) frames ran ([0-9]+) ticks: ([0-9]+) without a tick, ([0-9]+) with one, ([0-9]+) with more")
    message(FATAL_ERROR "the ${who} reported no pace")
  endif()
  set(one ${CMAKE_MATCH_4})
  math(EXPR ticking "${one} + ${CMAKE_MATCH_5}")
  math(EXPR share "${one} * 100 / ${ticking}")
  if(share LESS 98)
    message(FATAL_ERROR "the ${who}'s game ran one tick in ${one} of the ${ticking} frames that ran ticks")
  endif()
  message("the ${who}'s game ran one tick in ${one} of the ${ticking} frames that ran ticks")
endfunction()

# Starts a test service (a Python script taking a port file, a log file and
# the further arguments given) in the background; sets <pid_var> to the
# process and <port_var> to the port it listens on, or fails when it wrote
# no port within 120 s (the file is looked for every 0.1 s).
function(korv_start_test_service script port_file log_file pid_var port_var)
  set(extra "")
  foreach(arg ${ARGN})
    string(APPEND extra " '${arg}'")
  endforeach()
  execute_process(COMMAND sh -c "python3 ${script} ${port_file} ${log_file}${extra} > /dev/null 2>&1 & echo $!"
                  OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(TIMESTAMP start "%s")
  while(NOT EXISTS ${port_file})
    string(TIMESTAMP now "%s")
    math(EXPR waited "${now} - ${start}")
    if(waited GREATER 120)
      execute_process(COMMAND kill ${pid})
      message(FATAL_ERROR "${script} did not start: waited 120 s in vain for its port in ${port_file}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endwhile()
  file(READ ${port_file} port)
  set(${pid_var} ${pid} PARENT_SCOPE)
  set(${port_var} ${port} PARENT_SCOPE)
endfunction()

# Starts the test web services (<web> is web_services.py) in the background,
# their requests logged to <out>/ladder_log.txt; sets <pid_var> to the
# process and <port_var> to the port they listen on.
function(korv_start_web_services web out pid_var port_var)
  korv_start_test_service(${web} ${out}/web_port.txt ${out}/ladder_log.txt pid port)
  set(${pid_var} ${pid} PARENT_SCOPE)
  set(${port_var} ${port} PARENT_SCOPE)
endfunction()

# Fails unless the web services' log (<out>/ladder_log.txt) holds exactly
# one request matching each pattern (a pattern starts at a line's start
# with "\n"). The patterns see the requests' ";" as "," (a CMake list,
# such as the matches counted here, would split at it).
function(korv_check_web_requests out)
  file(READ ${out}/ladder_log.txt log)
  string(REPLACE ";" "," flat "\n${log}")
  foreach(request ${ARGN})
    string(REGEX MATCHALL "${request}" found "${flat}")
    list(LENGTH found n)
    if(NOT n EQUAL 1)
      message(FATAL_ERROR "the web services got ${n} requests matching ${request}, not one:\n${log}")
    endif()
  endforeach()
endfunction()
