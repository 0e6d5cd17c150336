ludo_fuzz(fuzz_payment_input SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_payment_input.cpp
          DEPS server_api server_store)
