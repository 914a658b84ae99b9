# A test that plays on loopback binds and broadcasts on a loopback address of
# its own, 127.a.b.c drawn from its output folder: runs of the same test in
# other build trees at the same moment hold other addresses, so nobody else's
# server takes the fixed game port from under this one (a resource lock
# orders the tests of one ctest run only).
#   korv_loopback_address(<output folder> <variable>): sets the address.
#   korv_loopback_ini(<korv.ini> <address>): the copy binds and broadcasts there.
function(korv_loopback_address folder out_var)
  string(MD5 digest "${folder}")
  set(parts 127)
  foreach(at 0 2 4)
    string(SUBSTRING "${digest}" ${at} 2 byte)
    math(EXPR byte "0x${byte} % 250 + 2")
    list(APPEND parts ${byte})
  endforeach()
  list(JOIN parts "." address)
  set(${out_var} ${address} PARENT_SCOPE)
endfunction()

function(korv_loopback_ini ini_file address)
  file(READ ${ini_file} ini)
  string(REGEX REPLACE "BindAddress=[^\r\n]*" "BindAddress=${address}" ini "${ini}")
  string(REGEX REPLACE "BroadcastAddress=[^\r\n]*" "BroadcastAddress=${address}" ini "${ini}")
  file(WRITE ${ini_file} "${ini}")
endfunction()
