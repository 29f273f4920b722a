# The renderer tests start from the framework tests' powered-up instrument.
target_sources(test_field_renderers PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui/instrument.cpp)
target_include_directories(test_field_renderers PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
# The headless runs drive the real simulator.
add_dependencies(test_field_renderers qd50-sim)
