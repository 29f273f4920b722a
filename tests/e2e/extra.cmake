# The real window under a private Xvfb, driven through the X server.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME e2e.window_under_xvfb
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_test.py
            $<TARGET_FILE:qd50-sim> ${CMAKE_BINARY_DIR}/e2e-window)
  set_tests_properties(e2e.window_under_xvfb PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
