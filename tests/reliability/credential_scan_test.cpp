// The scan every end-to-end run puts the client's output through: it must flag tokens and codes
// shown in the clear and pass what the client legitimately writes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver/driver_session.h"

namespace {

using Kelmir::Testing::DriverSession;

TEST(CredentialScan, FlagsTokensAndCodesInTheClearOnly) {
    const std::string token(64, 'a');
    const struct {
        std::string line;
        bool flagged;
    } cases[] = {
        {R"(auth/verify-otp Success! {"auth_token":")" + token + R"("})", true},
        {R"(DataToSend : ["Init",{"token":")" + token + "b" + R"("}])", true},
        {R"({"otp":"4821","mobile":"9999999999"})", true},
        {"OTPReceived : 482913", true},
        {R"(auth/verify-otp with data : {"otp":"***","mobile":"9999999999"})", false},
        {R"({"apk_sha256":")" + token + R"("})", false},
        // A match's dice seeds: public once the client has them.
        {R"(Dice record: {"serverSeedHash":")" + token + R"(","serverSeed":")" + token + R"("})", false},
        {R"(Dice record: {"serverSeed":"1","clientSeeds":[{"playerId":0,"clientSeed":")" + token + R"("}]})",
         true},
        {"verify-otp with data : <color=#2596be>", false},
        {"udid 2c0f9c550505083f10909f09e886f695, score 1234", false},
        // A call's timing after its URL: milliseconds, not a code, even past a second.
        {"API Calling http://127.0.0.1:33017/api/v1/auth/verify-otp with 1234", false},
        {"API Calling http://127.0.0.1:33017/api/v1/auth/verify-otp with 65", false},
        // A code in the URL's query or after the path's name in the body is still a code.
        {"GET http://127.0.0.1:33017/dev/otp?mobile=9999999999&otp=482913", true},
        {"GET http://127.0.0.1:33017/api/v1/auth/verify-otp?code=1234 done", true},
        {R"(http://127.0.0.1:33017/api/v1/auth/verify-otp with data : {"otp":"482913"})", true},
        {"verify-otp with 482913", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!DriverSession::CredentialLinesIn(c.line + "\n").empty(), c.flagged) << c.line;
}

}  // namespace
