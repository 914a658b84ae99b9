# A test's own copy of the game folder, without the profiles, logs and
# archive cache of earlier runs. The programs and the archives are hard
# links to the built ones (copies where the folders lie on different file
# systems): a run never writes them, and a copy of them for every test would
# fill the disk (a sanitizer build's programs are hundreds of megabytes each).
#   korv_copy_game(<game folder> <copy>)
function(korv_copy_game from to)
  file(MAKE_DIRECTORY ${to})
  set(linked "(^|/)(KorvFull|Setup)$|\\.[Kk][Vv][Pp]$")
  file(COPY ${from}/ DESTINATION ${to} PATTERN UserProfiles EXCLUDE PATTERN Error_Logs EXCLUDE
       PATTERN CDCache EXCLUDE PATTERN "LOG_*" EXCLUDE REGEX "${linked}" EXCLUDE)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${from} ${from}/*)
  foreach(name ${files})
    if(name MATCHES "${linked}" AND NOT name MATCHES "^(UserProfiles|Error_Logs|CDCache)/")
      get_filename_component(folder ${to}/${name} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${from}/${name} ${to}/${name} COPY_ON_ERROR)
    endif()
  endforeach()
endfunction()
