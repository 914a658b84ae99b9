# The pinned frames of render_sight: per story and local side, the hashes of
# its frames in order.
set(sight_goldens
  "memory 1;TBD"
)
foreach(entry ${sight_goldens})
endforeach()
