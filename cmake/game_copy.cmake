# A test's own copy of the game folder, without the profiles and logs of
# earlier runs. The programs are hard links to the built ones (a copy where
# the folders lie on different file systems): a program is never written by
# a run, and a copy of it for every walk would fill the disk of a sanitizer
# build, whose programs are hundreds of megabytes each.
#   korv_copy_game(<game folder> <copy>)
function(korv_copy_game from to)
  file(MAKE_DIRECTORY ${to})
  file(COPY ${from}/ DESTINATION ${to} PATTERN UserProfiles EXCLUDE PATTERN Error_Logs EXCLUDE
       PATTERN "LOG_*" EXCLUDE REGEX "/(KorvFull|Setup)$" EXCLUDE)
  foreach(program KorvFull Setup)
    if(EXISTS ${from}/${program})
      file(CREATE_LINK ${from}/${program} ${to}/${program} COPY_ON_ERROR)
    endif()
  endforeach()
endfunction()
