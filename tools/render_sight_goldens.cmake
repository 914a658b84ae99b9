# The stories of render_sight on the sample map with its tile file, from
# side 1 and from side 2 as the local player: the hashes of their frames in
# order, each looked at before it was pinned. Side 1 remembers side 2's
# building whole while it is out of sight and sees the damage when it looks
# again, loses the remains and the enemy's flag under the fog, does not see
# side 2's invisible person at all, outlines its own person behind the
# wall, finds side 2's carrier and person on the minimap only with the radar
# and the detector, and sees the Shift preview of its own units only; side 2
# sees its own building, flag and invisible person (dithered) all along, its
# own minimap the same with side 1's research, and its own orders only.
set(render_sight_stories
  "memory 1 47f910e81a7ac884 85a5412c01b5d29c 8b8addf32f5496a3"
  "memory 2 ad3920fc0289fe84 837d706c459b22e3 0f939f32d7737e74"
  "invisible 1 626085bdc617cfba"
  "invisible 2 4d216ab4ea431e63"
  "behind 1 a988794588d8c3d3"
  "behind 2 852956f8e28b5932"
  "minimap 1 663a8ab719f60fb0 652926962159344d"
  "minimap 2 9d768ab4ded2a168 9d768ab4ded2a168"
  "orders 1 747e45a7cdf40c17"
  "orders 2 c3b511e3dbf1a0f6"
  "selection 1 24c7b53bacdf7474"
  "selection 2 7d2a25fd815b5040"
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
