# The review sheet through the simulator's own option, as a user runs it.
if(TARGET qd50-sim)
  add_test(NAME contact_sheet_cli
           COMMAND qd50-sim --no-link --contact-sheet ${CMAKE_BINARY_DIR}/contact_sheet.png)
  add_test(NAME contact_sheet_cli_bad_path
           COMMAND qd50-sim --no-link --contact-sheet /nonexistent-directory/sheet.png)
  set_tests_properties(contact_sheet_cli contact_sheet_cli_bad_path PROPERTIES LABELS graphics)
  set_tests_properties(contact_sheet_cli_bad_path PROPERTIES WILL_FAIL TRUE)
endif()
