# The data-field tests start from the framework's freshly created instrument.
target_sources(test_fields PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui/instrument.cpp)
target_include_directories(test_fields PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
