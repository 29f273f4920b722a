# The committed coverage pictures are exactly what the generator draws.
add_test(NAME heading_masks_reproducible
  COMMAND sh -c "\"$1\" --out \"$2\" && cmp \"$2\" \"$3\""
          sh $<TARGET_FILE:qd50-maskgen> ${CMAKE_CURRENT_BINARY_DIR}/heading_masks_check.cpp
          ${CMAKE_SOURCE_DIR}/display/heading/heading_masks.cpp)
set_tests_properties(heading_masks_reproducible PROPERTIES LABELS heading)
add_dependencies(test_heading qd50-maskgen)
