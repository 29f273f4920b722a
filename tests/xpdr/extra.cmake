# The transponder tests start from the framework tests' powered-up instrument.
target_sources(test_xpdr PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui/instrument.cpp)
target_include_directories(test_xpdr PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
