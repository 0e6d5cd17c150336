ludo_fuzz(fuzz_json_records SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_json_records.cpp DEPS engine_json)
