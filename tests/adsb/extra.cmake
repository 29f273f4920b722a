# The decoder tests build their frames with the squitter encoder of the tools.
target_link_libraries(test_adsb PRIVATE qd50_adsb_encode)

# Cross-check against an independent decoder (Debian's dump1090-mutability)
# on the real corpus and on encoded frames; skipped (exit 77) when the peer
# is not installed.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME adsb_peer_crosscheck
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/adsb-decode/peer_compare.py
      --decoder $<TARGET_FILE:adsb-decode>
      --vectors ${CMAKE_SOURCE_DIR}/tests/data/adsb/vectors.json
      --synthetic ${CMAKE_SOURCE_DIR}/tests/data/adsb/synthetic.txt)
  set_tests_properties(adsb_peer_crosscheck PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS adsb)
endif()
