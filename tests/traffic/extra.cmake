# The simulator and qd50-link end to end over loopback UDP (free ports found
# at run time), and capture replay through --link-input.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND AND TARGET qd50-link AND TARGET qd50-sim AND NOT CMAKE_CROSSCOMPILING)
  foreach(case demo replay capture cli page scene flood)
    add_test(NAME traffic.link_${case}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/link_e2e.py ${case}
              $<TARGET_FILE:qd50-sim> $<TARGET_FILE:qd50-link> ${CMAKE_BINARY_DIR}/e2e-link-${case})
    set_tests_properties(traffic.link_${case} PROPERTIES LABELS "traffic;e2e" TIMEOUT 600)
  endforeach()
  # The live flood paces the simulator to the wall clock at 3000 datagrams a
  # second: run alone, so that another test's load does not make the kernel
  # drop what a stalled simulator has not read yet.
  set_tests_properties(traffic.link_flood PROPERTIES RUN_SERIAL TRUE)
endif()
