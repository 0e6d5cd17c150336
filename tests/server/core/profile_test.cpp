// profile/edit as a multipart form: pictures stored under generated names and served back.
#include <gtest/gtest.h>

#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

class ProfileTest : public RestFixture {
protected:
    ProfileTest() { config.maxPictureBytes = 4096; }

    Json Edit(const std::string& token, const std::vector<std::pair<std::string, std::string>>& fields,
              const std::string& fileName = {}, const std::string& bytes = {}) {
        MultipartBody form = BuildMultipart(fields, bytes.empty() ? "" : "profile_pic", fileName, bytes);
        auto response = LoopbackPost(port, "/api/v1/profile/edit", form.body,
                                     {{"Authorization", token}, {"Content-Type", form.contentType}});
        EXPECT_EQ(response.status, 200);
        Json envelope = Json::parse(response.body, nullptr, false);
        return envelope.is_object() ? envelope : Json::object();
    }
};

const std::string Jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string("JFIF-picture-bytes\0\x01\x02", 21);

TEST_F(ProfileTest, PictureIsStoredAndServedBack) {
    std::string token = SignIn("9123400001");
    Json edited =
        Edit(token, {{"username", "  new_player "}, {"fullname", "New Player"}, {"referral_code", ""}},
             "../../etc/passwd.jpg", Jpeg);
    ASSERT_TRUE(edited["success"].get<bool>()) << edited.dump();
    const Json& data = edited["data"];
    EXPECT_EQ(data["username"], "new_player");
    EXPECT_EQ(data["status"], "ACTIVE") << "completing the profile activates the account";
    std::string url = data["profile_pic"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(port) + "/uploads/";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    EXPECT_EQ(url.find("passwd"), std::string::npos) << "the client's file name is never used";

    auto picture = LoopbackGet(port, url.substr(url.find("/uploads/")));
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/jpeg");
    EXPECT_EQ(picture.body, Jpeg);
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["profile_pic"], url);

    // A stock avatar replaces the picture; the same user name stays the user's own.
    Json avatar = Edit(token, {{"username", "new_player"}, {"fullname", "New Player"}, {"avatar_id", "3"}});
    ASSERT_TRUE(avatar["success"].get<bool>()) << avatar.dump();
    EXPECT_NE(avatar["data"]["profile_pic"].get<std::string>().find("/static/avatars/avatar_3.png"),
              std::string::npos);
}

TEST_F(ProfileTest, FormsThatAreRefused) {
    std::string token = SignIn("9123400002");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string bytes;
        const char* errCode;
    };
    const Case cases[] = {
        {"blank user name", {{"username", "   "}, {"fullname", "A B"}}, "", "INVALID_USERNAME"},
        {"user name with a path", {{"username", "../x"}, {"fullname", "A B"}}, "", "INVALID_USERNAME"},
        {"taken user name", {{"username", "TESTER"}, {"fullname", "A B"}}, "", "USERNAME_TAKEN"},
        {"no full name", {{"username", "abc"}, {"fullname", " "}}, "", "INVALID_NAME"},
        {"bad e-mail", {{"username", "abc"}, {"fullname", "A B"}, {"email", "nope"}}, "", "INVALID_EMAIL"},
        {"unknown avatar",
         {{"username", "abc"}, {"fullname", "A B"}, {"avatar_id", "99"}},
         "",
         "INVALID_AVATAR"},
        {"unknown referral code",
         {{"username", "abc"}, {"fullname", "A B"}, {"referral_code", "XX1"}},
         "",
         "INVALID_REFERRAL"},
        {"not a picture", {{"username", "abc"}, {"fullname", "A B"}}, "<?php echo 1; ?>", "INVALID_PICTURE"},
        {"picture too large",
         {{"username", "abc"}, {"fullname", "A B"}},
         Jpeg + std::string(5000, 'x'),
         "INVALID_PICTURE"},
    };
    for (const auto& c : cases) {
        Json answer = Edit(token, c.fields, "p.jpg", c.bytes);
        EXPECT_FALSE(answer["success"].get<bool>()) << c.what;
        EXPECT_EQ(answer["err_code"], c.errCode) << c.what << ": " << answer.dump();
    }
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["status"], "CREATED")
        << "nothing was applied";
    std::error_code ec;
    EXPECT_TRUE(!std::filesystem::exists(dataDir / "uploads", ec) ||
                std::filesystem::is_empty(dataDir / "uploads"));
    // A JSON body where a form belongs is refused too.
    EXPECT_EQ(Post("profile/edit", {{"username", "abc"}}, token)["err_code"], "BAD_REQUEST");
}

TEST_F(ProfileTest, OnlyGeneratedNamesAreServed) {
    std::filesystem::create_directories(dataDir / "uploads");
    for (const char* target :
         {"/uploads/../ludo.db", "/uploads/%2e%2e/ludo.db", "/uploads/x.jpg", "/static/../x"})
        EXPECT_EQ(LoopbackGet(port, target).status, 404) << target;
}

}  // namespace
}  // namespace Kelmir::Server::Testing
