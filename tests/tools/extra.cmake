# The comparison pieces shared by tools/compare_frames.sh and the board's
# comparison and report (tools/lib/).
find_program(QD50_BASH bash)
find_package(Python3 COMPONENTS Interpreter QUIET)
if(QD50_BASH AND Python3_FOUND AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME tools.compare_lib COMMAND ${QD50_BASH} ${CMAKE_CURRENT_LIST_DIR}/compare_lib_test.sh)
  set_tests_properties(tools.compare_lib PROPERTIES LABELS tools)
endif()
