/*
 * Checks credential masking for log text by comparing whole strings, so that both a leaked value
 * and any damage to the surrounding text show up.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

using Kelmir::Engine::Log;

// Quoted values keep their quotes, a bare number becomes a bare ***, and null stays. Escaped
// quotes do not end a value early, JSON nested inside a string is masked too, and an unterminated
// value is masked to its end.
TEST(LogMasking, MasksEveryCredentialKeyAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    // clang-format off
    const Case cases[] = {
        {R"(["Init",{"token":"abc123","room_id":"0"}])", R"(["Init",{"token":"***","room_id":"0"}])"},
        {R"({"auth_token": "x\"y", "a":1})", R"({"auth_token": "***", "a":1})"},
        {R"({"otp":"1234"})", R"({"otp":"***"})"},
        {R"({"otp":1234,"b":2})", R"({"otp":***,"b":2})"},
        {R"({"token":null})", R"({"token":null})"},
        {R"(["VERIFIED","{\"token\":\"s3cret\",\"id\":5}"])", R"(["VERIFIED","{\"token\":\"***\",\"id\":5}"])"},
        {R"({"tokens_left":3,"name":"token"})", R"({"tokens_left":3,"name":"token"})"},
        {R"({"gameToken":"g"})", R"({"gameToken":"***"})"},
        {R"(not json "token")", R"(not json "token")"},
        {R"({"token":"unterminated)", R"({"token":"***)"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Log::MaskCredentials(c.in), c.out) << c.in;
}
