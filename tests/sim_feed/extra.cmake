# The FlightGear protocol file (tools/sim-feed/qd50.xml) read as FlightGear
# reads it and its lines fed to the real simulator over loopback UDP.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND AND TARGET qd50-sim)
  add_test(NAME sim_feed.flightgear_protocol
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/flightgear_test.py
            $<TARGET_FILE:qd50-sim> ${CMAKE_SOURCE_DIR}/tools/sim-feed/qd50.xml)
  set_tests_properties(sim_feed.flightgear_protocol PROPERTIES LABELS "sim_feed;e2e" TIMEOUT 180)
endif()
