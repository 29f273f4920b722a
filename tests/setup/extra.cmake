# The Wi-Fi reset heard on the wire by qd50-link listen.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND AND TARGET qd50-link AND TARGET qd50-sim)
  add_test(NAME setup.wifi_reset_e2e
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wifi_reset_e2e.py
            $<TARGET_FILE:qd50-sim> $<TARGET_FILE:qd50-link> ${CMAKE_BINARY_DIR}/e2e-setup)
  set_tests_properties(setup.wifi_reset_e2e PROPERTIES LABELS "setup;e2e" TIMEOUT 120)
endif()
