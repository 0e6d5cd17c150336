// profile/edit as a multipart form: pictures stored under generated names and served back.
#include <gtest/gtest.h>

#include "tests/server/core/rest_fixture.h"
#include "tests/server/support/test_pictures.h"

namespace Kelmir::Server::Testing {
namespace {

// Sends profile edits as multipart forms and checks three things together: the JSON answer, what
// the picture address then serves, and which files lie in the uploads directory. Edit is the way
// in for nearly every test; it builds the form, posts it and hands back the answer's envelope. The
// picture constants and PngHeaderClaiming supply good and damaged uploads. The picture limit is
// set to 4096 bytes in the constructor, ahead of SetUp, so that a few thousand extra bytes are too
// many.
class ProfileTest : public RestFixture {
protected:
    ProfileTest() { config.maxPictureBytes = 4096; }

    // Empty bytes mean an edit without a picture. Refusals also come with HTTP status 200 and
    // carry their reason in err_code, so the status check holds for both outcomes.
    Json Edit(const std::string& token, const std::vector<std::pair<std::string, std::string>>& fields,
              const std::string& fileName = {}, const std::string& bytes = {}) {
        MultipartBody form = BuildMultipart(fields, bytes.empty() ? "" : "profile_pic", fileName, bytes);
        // The content type has to be the one built with the body, since it names the boundary that
        // separates the parts.
        auto response = LoopbackPost(port, "/api/v1/profile/edit", form.body,
                                     {{"Authorization", token}, {"Content-Type", form.contentType}});
        EXPECT_EQ(response.status, 200);
        Json envelope = Json::parse(response.body, nullptr, false);
        // A reply that is not a JSON object becomes an empty one, so callers can still index it by
        // key.
        return envelope.is_object() ? envelope : Json::object();
    }
};

// Both pictures must decode and stay under the 4096 byte limit, or the edits that are meant to
// succeed would be refused.
const std::string Jpeg = JpegPicture(16, 16);
const std::string Png = PngPicture(16, 16);

// A PNG that claims width x height in its header and holds nothing else.
std::string PngHeaderClaiming(uint32_t width, uint32_t height) {
    // The length is given because the text contains zero bytes, where a plain C string would end.
    // It is 8 bytes of signature, 4 of chunk length (13) and 4 of chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // PNG stores its sizes with the high byte first: 60000 is 0xEA60 and goes out as 00 00 EA 60.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    // Five more bytes complete the 13 of the header chunk after the two sizes, and the last four
    // fill its checksum field. No image data follows, so the claimed size has nothing behind it.
    return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

TEST_F(ProfileTest, PictureIsStoredAndServedBack) {
    std::string token = SignIn("9123400001");
    // The spaces around the user name must be trimmed, and an empty referral code counts as none
    // given, not as an unknown one.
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
    // This header tells browsers to keep to the declared type and not guess another from the
    // bytes, which matters for files that users upload.
    EXPECT_NE(picture.head.find("X-Content-Type-Options: nosniff"), std::string::npos) << picture.head;
    // The bytes come back exactly as sent, so a stored picture is not encoded again on the way.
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
    // Each case breaks one rule and keeps the other fields valid, so the error code can be traced
    // to that rule. The taken name is the seeded "tester" in capitals, which shows that names are
    // compared without regard to case.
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
        {"avatar past the stock set",
         {{"username", "abc"}, {"fullname", "A B"}, {"avatar_id", "8"}},
         "",
         "INVALID_AVATAR"},
        {"unknown referral code",
         {{"username", "abc"}, {"fullname", "A B"}, {"referral_code", "XX1"}},
         "",
         "INVALID_REFERRAL"},
        {"not a picture", {{"username", "abc"}, {"fullname", "A B"}}, "<?php echo 1; ?>", "INVALID_PICTURE"},
        // Pictures must decode as the type their first bytes claim.
        {"PNG signature before HTML",
         {{"username", "abc"}, {"fullname", "A B"}},
         std::string("\x89PNG\r\n\x1a\n", 8) + "<html><script>alert(document.cookie)</script></html>",
         "INVALID_PICTURE"},
        {"JPEG marker before text",
         {{"username", "abc"}, {"fullname", "A B"}},
         std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-picture-bytes",
         "INVALID_PICTURE"},
        {"cut-off PNG",
         {{"username", "abc"}, {"fullname", "A B"}},
         Png.substr(0, Png.size() / 2),
         "INVALID_PICTURE"},
        {"PNG claiming 60000 x 60000 pixels",
         {{"username", "abc"}, {"fullname", "A B"}},
         PngHeaderClaiming(60000, 60000),
         "INVALID_PICTURE"},
        {"JPEG bytes named .png",
         {{"username", "abc"}, {"fullname", "A B"}},
         Png.substr(0, 8) + Jpeg,
         "INVALID_PICTURE"},
        {"picture too large",
         {{"username", "abc"}, {"fullname", "A B"}},
         Jpeg + std::string(5000, 'x'),
         "INVALID_PICTURE"},
    };
    // All cases share one account, so an edit accepted by mistake would also show in the account's
    // status below.
    for (const auto& c : cases) {
        Json answer = Edit(token, c.fields, "p.jpg", c.bytes);
        EXPECT_FALSE(answer["success"].get<bool>()) << c.what;
        EXPECT_EQ(answer["err_code"], c.errCode) << c.what << ": " << answer.dump();
    }
    // A completed profile turns the account ACTIVE, so CREATED proves that none of the forms got
    // through.
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["status"], "CREATED")
        << "nothing was applied";
    std::error_code ec;
    // The directory may not exist yet when no picture was ever stored, and a missing one is as
    // good as an empty one here.
    EXPECT_TRUE(!std::filesystem::exists(dataDir / "uploads", ec) ||
                std::filesystem::is_empty(dataDir / "uploads"));
    // A JSON body where a form belongs is refused too.
    EXPECT_EQ(Post("profile/edit", {{"username", "abc"}}, token)["err_code"], "BAD_REQUEST");
}

// Only the picture the profile names is kept on disk, and edits are limited per hour.
TEST_F(ProfileTest, ReplacedPicturesAreDeletedAndEditsAreLimited) {
    std::string token = SignIn("9123400003");
    // Counts the files on disk. If the directory is missing, the error code is set, the loop does
    // not run and the count is zero.
    auto uploads = [&] {
        size_t files = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(dataDir / "uploads", ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            ++files;
        return files;
    };
    const std::vector<std::pair<std::string, std::string>> fields = {{"username", "pic_user"},
                                                                     {"fullname", "P U"}};
    std::string url;
    // Alternates JPEG and PNG, so the old file also has to go when the new picture is of another
    // type.
    for (int i = 0; i < 5; ++i) {
        Json edited = Edit(token, fields, i % 2 ? "p.png" : "p.jpg", i % 2 ? Png : Jpeg);
        ASSERT_TRUE(edited["success"].get<bool>()) << edited.dump();
        const std::string next = edited["data"]["profile_pic"];
        // The first round has no earlier picture. From the second on, the previous address must
        // stop working as soon as the new one is in use.
        if (!url.empty()) {
            EXPECT_EQ(LoopbackGet(port, url.substr(url.find("/uploads/"))).status, 404);
        }
        url = next;
        EXPECT_EQ(uploads(), 1u) << "after edit " << i;
    }
    EXPECT_EQ(LoopbackGet(port, url.substr(url.find("/uploads/"))).status, 200);
    // An edit that fails keeps the picture in use and stores no new one.
    std::string other = SignIn("9123400004");
    ASSERT_TRUE(Edit(other, {{"username", "taken_one"}, {"fullname", "T O"}})["success"].get<bool>());
    // The picture is a good one, so the edit fails on the name alone, and the single file counted
    // next is still the earlier picture.
    EXPECT_EQ(Edit(token, {{"username", "taken_one"}, {"fullname", "P U"}}, "p.png", Png)["err_code"],
              "USERNAME_TAKEN");
    EXPECT_EQ(uploads(), 1u);
    // A stock avatar replaces the last uploaded picture.
    std::vector<std::pair<std::string, std::string>> avatar = fields;
    avatar.emplace_back("avatar_id", "2");
    ASSERT_TRUE(Edit(token, avatar)["success"].get<bool>());
    EXPECT_EQ(uploads(), 0u);

    // Seven edits so far in this hour; the limit is twenty.
    for (int i = 7; i < config.maxProfileEditsPerHour; ++i)
        ASSERT_TRUE(Edit(token, fields)["success"].get<bool>()) << i;
    // The refused edit for the taken name counts too: five pictures, that refusal and the avatar
    // make seven, and thirteen more make twenty. This is the twenty-first. The other account's
    // edit is not part of the sum.
    Json limited = Edit(token, fields, "p.png", Png);
    EXPECT_EQ(limited["err_code"], "RATE_LIMITED") << limited.dump();
    EXPECT_EQ(uploads(), 0u);
    // The clock has stood still since the first edit, so one full hour takes all twenty out of the
    // window at once.
    Advance(60 * 60 * 1000);
    EXPECT_TRUE(Edit(token, fields)["success"].get<bool>());
}

// The PAN is checked against the profile's name: with a PAN verified or under review the name
// stays; the picture may still change. A PAN the review refused frees the name again.
TEST_F(ProfileTest, TheNameIsLockedWhileAPanIsVerifiedOrUnderReview) {
    std::string token = SignIn("9999999999");  // the seeded "tester", "Test Player"
    ASSERT_TRUE(Post("verifications/pan-validate", {{"pan_no", "ABCDE1234F"}}, token)["success"].get<bool>());
    // The empty state leaves the record as the validation above made it; the other two are written
    // over it.
    for (const char* state : {"", "PENDING", "REJECTED"}) {
        SCOPED_TRACE(state);
        if (*state)
            OnService([&] {
                // An ASSERT inside a lambda leaves only the lambda, so the test itself would go on
                // after a failed update. The statement has no WHERE and sets every record in the
                // store.
                ASSERT_TRUE(
                    store->Db().Execute("UPDATE kyc_records SET pan_status = ?1", {std::string(state)}));
            });
        const bool locked = std::string(state) != "REJECTED";
        // In the last round this rename succeeds, and the edit after it puts the old name back, so
        // the final name check holds in all three rounds.
        Json renamed = Edit(token, {{"username", "tester"}, {"fullname", "Someone Else"}});
        EXPECT_EQ(renamed["success"].get<bool>(), !locked) << renamed.dump();
        if (locked) EXPECT_EQ(renamed["err_code"], "NAME_LOCKED");
        // While the name is locked it is sent with spaces around it: it must be trimmed before it
        // is compared, or an unchanged name would be refused as a rename.
        Json kept = Edit(token, {{"username", "tester"},
                                 {"fullname", locked ? " Test Player " : "Test Player"},
                                 {"avatar_id", "2"}});
        EXPECT_TRUE(kept["success"].get<bool>()) << kept.dump();
        EXPECT_EQ(kept["data"]["name"], "Test Player");
    }
}

TEST_F(ProfileTest, OnlyGeneratedNamesAreServed) {
    // The directory is created first so that a path through uploads and back out could really
    // resolve; otherwise the 404 might only mean that uploads was missing. The dots are tried both
    // plain and percent-encoded.
    std::filesystem::create_directories(dataDir / "uploads");
    for (const char* target :
         {"/uploads/../ludo.db", "/uploads/%2e%2e/ludo.db", "/uploads/x.jpg", "/static/../x"})
        EXPECT_EQ(LoopbackGet(port, target).status, 404) << target;
}

}  // namespace
}  // namespace Kelmir::Server::Testing
