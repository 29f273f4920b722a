# The flood of qd50-link through both receiver entries and the poll: a
# program of its own beside test_traffic, as it links the flood generator
# (whose message helpers share names with the link tests' fixture), and
# reads the receiver trace helpers of tests/traffic.
target_sources(test_traffic_flood PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/qd50-link/flood.cpp ${CMAKE_SOURCE_DIR}/tools/qd50-link/messages.cpp)
target_include_directories(test_traffic_flood PRIVATE ${CMAKE_SOURCE_DIR}/tests/traffic)
