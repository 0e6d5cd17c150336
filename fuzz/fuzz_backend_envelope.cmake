ludo_fuzz(fuzz_backend_envelope SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_backend_envelope.cpp
          DEPS engine_json engine_core client_socket client_pooled_records)
