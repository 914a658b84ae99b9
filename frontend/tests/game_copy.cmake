# A game folder of a test's own, for a test that writes in it (the program
# writes profiles, saves and logs beside itself when its folder is
# writable): the program and the archives as hard links where the file
# system allows them (copies otherwise), the other files copied; the
# profiles, error reports and logs of other runs stay behind.
function(korv_game_copy from to)
  file(REMOVE_RECURSE ${to})
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${from} ${from}/*)
  foreach(f ${files})
    if(f MATCHES "^(UserProfiles|Error_Logs|CDCache)/" OR f MATCHES "^LOG_")
      continue()
    endif()
    get_filename_component(folder ${to}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(f STREQUAL "KorvFull" OR f MATCHES "\\.[Kk][Vv][Pp]$")
      file(CREATE_LINK ${from}/${f} ${to}/${f} COPY_ON_ERROR)
    else()
      file(COPY_FILE ${from}/${f} ${to}/${f})
    endif()
  endforeach()
endfunction()
