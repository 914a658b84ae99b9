# A bad argument on KorvFull's command line ends it before anything is set
# up, with the text and exit code 2.
#   -DKORVFULL=<program> -DOUT=<folder>
file(MAKE_DIRECTORY ${OUT}/config ${OUT}/user)
set(ENV{XDG_CONFIG_HOME} ${OUT}/config)
set(ENV{XDG_DATA_HOME} ${OUT}/user)
foreach(case "CUSTOMRES;800;tall|invalid argument for CUSTOMRES" "KVLINK|invalid argument for KVLINK"
             "/J;x;192.168.000.5|192.168.000.5 is not valid IP address")
  string(REPLACE "|" ";" parts "${case}")
  list(POP_BACK parts expected)
  execute_process(COMMAND ${KORVFULL} ${parts} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${parts}: exit code ${rc}, not 2\n${out}${err}")
  endif()
  if(NOT err MATCHES "KorvFull: ${expected}")
    message(FATAL_ERROR "${parts}: no \"${expected}\" in\n${err}")
  endif()
endforeach()
