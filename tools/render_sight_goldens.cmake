# The stories of render_sight on the sample map with its tile file, from
# side 1 and from side 2 as the local player: the hashes of their frames in
# order, each looked at before it was pinned. Side 1 remembers side 2's
# building whole while it is out of sight and sees the damage when it looks
# again, loses the remains and the enemy's flag under the fog, does not see
# side 2's invisible person at all, outlines its own person behind the
# wall, finds side 2's carrier and person on the minimap only with the radar
# and the detector, and sees the Shift preview of its own units only; side 2
# sees its own building, flag and invisible person (dithered) all along, its
# own minimap the same with side 1's research, and its own orders only; the
# selection's loaded cargo carrier shows its crates and oil as marks over
# its bars.
set(render_sight_stories
  "memory 1 104452e2fb92f3f9 58a3678d897fd070 734d02f012097e6e"
  "memory 2 05604867cbdc42df 1913c18083e16204 285ba414481406a7"
  "invisible 1 a73575d0b684d9a8"
  "invisible 2 b4fbbfa361a638e2"
  "behind 1 05f582c310d7318f"
  "behind 2 3b0c971a50ed8ae5"
  "minimap 1 663a8ab719f60fb0 652926962159344d"
  "minimap 2 9d768ab4ded2a168 9d768ab4ded2a168"
  "orders 1 580de981157ce775"
  "orders 2 d0043427160226cb"
  "selection 1 a8d604e0d0b15ebd"
  "selection 2 5c49bd799192deab"
)
foreach(entry ${render_sight_stories})
  string(REPLACE " " ";" words "${entry}")
  list(POP_FRONT words story side)
  set(expect "")
  set(n 0)
  foreach(hash ${words})
    math(EXPR n "${n} + 1")
    string(APPEND expect "frame ${n} \\([^)]*\\): ${hash}\n")
  endforeach()
  set(name render_sight_${story}_side${side})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR}
            sh -c "$<TARGET_FILE:make_terrain_tiles> ${CMAKE_BINARY_DIR}/rules ${CMAKE_SOURCE_DIR}/data/maps/viewmap.txt ${name}.ter && $<TARGET_FILE:render_sight> ${CMAKE_BINARY_DIR}/rules ${CMAKE_SOURCE_DIR}/data/maps/viewmap.txt ${name}.ter ${CMAKE_BINARY_DIR}/data/stage/pictures ${story} ${name} --side ${side}")
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "\n${expect}")
endforeach()
