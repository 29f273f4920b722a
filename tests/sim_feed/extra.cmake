# The live sensor feed's senders against the real simulator: the FlightGear
# protocol file (tools/sim-feed/qd50.xml) read as FlightGear reads it, its
# lines fed over loopback UDP; and the sender script's demonstration flight
# (turns that follow the bank, every pair one that --sim takes).
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND AND TARGET qd50-sim AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME sim_feed.flightgear_protocol
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/flightgear_test.py
            $<TARGET_FILE:qd50-sim> ${CMAKE_SOURCE_DIR}/tools/sim-feed/qd50.xml)
  set_tests_properties(sim_feed.flightgear_protocol PROPERTIES LABELS "sim_feed;e2e" TIMEOUT 180)
  add_test(NAME sim_feed.send_sims_demonstration
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/send_sims_test.py
            $<TARGET_FILE:qd50-sim> ${CMAKE_SOURCE_DIR}/tools/sim-feed/send_sims.py)
  set_tests_properties(sim_feed.send_sims_demonstration PROPERTIES LABELS sim_feed TIMEOUT 60)
endif()
