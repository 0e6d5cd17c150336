ludo_fuzz(fuzz_match_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_match_frames.cpp DEPS client_match)
