# The instrument's pictures, embedded into the firmware in index order
# (00.png ... 67.png). Drawn by tools/artgen; the PNG files are the source.
set(QD50_IMAGE_FILES "")
foreach(i RANGE 0 67)
  if(i LESS 10)
    set(n "0${i}")
  else()
    set(n "${i}")
  endif()
  list(APPEND QD50_IMAGE_FILES ${CMAKE_CURRENT_LIST_DIR}/images/${n}.png)
endforeach()
qd50_embed(qd50_firmware qd50_images ${QD50_IMAGE_FILES})
