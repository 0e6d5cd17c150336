// The support chat: paging both ways, refused messages stored nowhere, pictures under generated
// names, and the operator's answer reaching the player's next poll and the home badge.
#include <gtest/gtest.h>

#include "tests/server/core/rest_fixture.h"
#include "tests/server/support/test_pictures.h"

namespace Kelmir::Server::Testing {
namespace {

// Drives the support chat from both ends: a player who sends and polls messages through the REST
// API, and an operator who lists, answers and closes tickets under /operator. Send and Messages
// return the envelope, and the ids in it tell a test where its next poll should start. Operator
// returns the raw response, since several checks are on the HTTP status. Stored pictures are
// counted on disk in the fixture's data directory, and tables are read on the service thread.
const std::string Png = PngPicture(8, 8);

class SupportTest : public RestFixture {
protected:
    // Set in the constructor because SetUp hands config to the service. The limit is small so that
    // a few thousand bytes are already too many, and it is also why the size refusal speaks of 0
    // MB.
    SupportTest() { config.maxPictureBytes = 4096; }

    Json Messages(const std::string& token, const std::string& mode, int64_t older, int64_t latest) {
        // Both ids are sent in either mode. "old" pages back from older_id and "new" returns what
        // came after latest_id, or the newest page when that is 0.
        return Post("support/ticket/default-messages",
                    {{"mode", mode}, {"older_id", older}, {"latest_id", latest}}, token);
    }
    Json Send(const std::string& token, const std::string& message, int64_t latestId,
              const std::string& picture = {}) {
        // The file is called 12345.jpg whatever the bytes are, so a test can tell whether the
        // server goes by the name or by the content.
        MultipartBody form = BuildMultipart({{"message", message}, {"latest_id", std::to_string(latestId)}},
                                            picture.empty() ? "" : "file", "12345.jpg", picture);
        auto response = LoopbackPost(port, "/api/v1/support/ticket/send-message", form.body,
                                     {{"Authorization", token}, {"Content-Type", form.contentType}});
        Json envelope = Json::parse(response.body, nullptr, false);
        return envelope.is_object() ? envelope : Json::object();
    }
    LoopbackResponse Operator(const std::string& op, const Json& body, const HeaderList& extra = {}) {
        HeaderList headers = {{"Content-Type", "application/json"}};
        headers.insert(headers.end(), extra.begin(), extra.end());
        return LoopbackPost(port, "/operator/" + op, body.dump(), headers);
    }
    // Keeps the order of the answer. The answer must hold data.messages, because a lookup on a
    // const Json does not create a missing key.
    std::vector<int64_t> Ids(const Json& answer) {
        std::vector<int64_t> ids;
        for (const auto& m : answer["data"]["messages"]) ids.push_back(m["id"].get<int64_t>());
        return ids;
    }
    size_t Uploads() {
        std::error_code ec;
        auto dir = dataDir / "uploads";
        // The directory may not exist while nothing has been stored, and iterating over it would
        // then throw.
        if (!std::filesystem::exists(dir, ec)) return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

TEST_F(SupportTest, ChatPagesBothWaysAndOnlyTheOwnerSeesIt) {
    std::string alice = SignIn("9999999999");
    std::string bob = SignIn("9999999998");
    Json opening = Messages(alice, "new", 0, 0);
    ASSERT_TRUE(opening["success"].get<bool>()) << opening.dump();
    EXPECT_EQ(opening["data"]["mode"], "new");
    ASSERT_EQ(opening["data"]["messages"].size(), 1u);
    const Json& greeting = opening["data"]["messages"][0];
    EXPECT_EQ(greeting["user_id"], 0) << "the greeting is support's";
    int64_t latest = greeting["id"];

    std::vector<int64_t> sent;
    for (int i = 0; i < 25; ++i) {
        // Passing the last id seen makes each answer hold just the message sent now, and latest
        // then moves on to it.
        Json answer = Send(alice, "message " + std::to_string(i), latest);
        ASSERT_TRUE(answer["success"].get<bool>()) << answer.dump();
        auto ids = Ids(answer);
        ASSERT_EQ(ids.size(), 1u) << "the answer holds what came after latest_id";
        EXPECT_EQ(answer["data"]["messages"][0]["message"], "message " + std::to_string(i));
        EXPECT_EQ(answer["data"]["messages"][0]["user_id"], UserId(alice));
        latest = ids.back();
        sent.push_back(latest);
    }
    // The chat holds 26 messages, the greeting and 25 from alice. The newest page is the last 20,
    // sent[5] to sent[24], and the page before it is the greeting with sent[0] to sent[4].
    auto newest = Ids(Messages(alice, "NEW", 0, 0));
    EXPECT_EQ(newest, std::vector<int64_t>(sent.end() - 20, sent.end())) << "newest page, oldest first";
    auto older = Ids(Messages(alice, "old", newest.front(), newest.back()));
    std::vector<int64_t> rest = {greeting["id"].get<int64_t>()};
    rest.insert(rest.end(), sent.begin(), sent.begin() + 5);
    EXPECT_EQ(older, rest);
    // Nothing is older than the greeting and nothing is newer than the last message, so paging
    // ends with an empty list and not an error.
    EXPECT_TRUE(Ids(Messages(alice, "old", rest.front(), latest)).empty());
    EXPECT_TRUE(Ids(Messages(alice, "new", rest.front(), latest)).empty());
    // After sent[22] only sent[23] and sent[24] remain.
    EXPECT_EQ(Ids(Messages(alice, "new", 0, sent[22])), std::vector<int64_t>(sent.end() - 2, sent.end()));

    auto bobs = Messages(bob, "new", 0, 0)["data"]["messages"];
    ASSERT_EQ(bobs.size(), 1u) << "bob sees his own greeting only";
    EXPECT_EQ(bobs[0]["user_id"], 0);
    // This id lies just before alice's first message, so her messages would follow if the owner
    // were not checked. Bob's own greeting may lie after it, hence at most one.
    EXPECT_TRUE(Ids(Messages(bob, "new", 0, sent[0] - 1)).size() <= 1u);
    // Keep the answer alive: a range over a member of a temporary would read freed memory.
    auto bobsOlder = Messages(bob, "old", sent.back() + 1, 0);
    for (const auto& m : bobsOlder["data"]["messages"]) EXPECT_EQ(m["user_id"], 0) << "never alice's";
    EXPECT_EQ(Messages(alice, "sideways", 0, 0)["err_code"], "BAD_REQUEST");
}

TEST_F(SupportTest, BadMessagesAreRefusedAndStoredNowhere) {
    std::string alice = SignIn("9999999999");
    int64_t latest = Ids(Messages(alice, "new", 0, 0)).back();
    struct Case {
        std::string message, picture, errCode, msg;
    };
    // Each case has one thing wrong. The fifth begins as a real PNG and fails on size alone, while
    // the last pairs a good picture with a text that is too long, so that its file must not be
    // left behind either.
    const Case cases[] = {
        {"   \n ", "", "EMPTY_MESSAGE", "Please type a message"},
        {std::string(1001, 'a'), "", "MESSAGE_TOO_LONG", "A message can have at most 1000 characters"},
        {"look", "GIF89a not a picture we take", "INVALID_PICTURE", "Please choose a JPEG or PNG picture"},
        {"look", "<html><script>alert(1)</script>", "INVALID_PICTURE", "Please choose a JPEG or PNG picture"},
        {"look", Png + std::string(5000, 'x'), "INVALID_PICTURE", "The picture must be smaller than 0 MB"},
        {std::string(1001, 'a'), Png, "MESSAGE_TOO_LONG", "A message can have at most 1000 characters"},
    };
    for (const auto& c : cases) {
        Json refused = Send(alice, c.message, latest, c.picture);
        EXPECT_FALSE(refused["success"].get<bool>()) << c.errCode;
        EXPECT_EQ(refused["err_code"], c.errCode);
        EXPECT_EQ(refused["msg"], c.msg);
    }
    EXPECT_EQ(Uploads(), 0u);
    EXPECT_TRUE(Ids(Messages(alice, "new", 0, latest)).empty()) << "no refused message was kept";
    // A refused message opens no ticket, so the operator sees nothing of it.
    OnService([&] { EXPECT_EQ(store->Db().QueryOne("SELECT COUNT(*) FROM support_tickets")->Int(0), 0); });

    // The limit counts characters, not bytes.
    std::string accents;
    // Each turn adds one character of two bytes, so the text has 1000 characters but 2000 bytes
    // and is still accepted.
    for (int i = 0; i < 1000; ++i) accents += "\xC3\xA9";
    EXPECT_TRUE(Send(alice, accents, latest)["success"].get<bool>());
}

TEST_F(SupportTest, PictureIsStoredUnderAGeneratedNameAndServed) {
    std::string alice = SignIn("9999999999");
    int64_t latest = Ids(Messages(alice, "new", 0, 0)).back();
    Json answer = Send(alice, "Image from user", latest, Png);
    ASSERT_TRUE(answer["success"].get<bool>()) << answer.dump();
    std::string url = answer["data"]["messages"][0]["file"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(port) + "/uploads/";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    EXPECT_EQ(url.size(), prefix.size() + 36) << "32 random hex digits and the type's extension";
    EXPECT_EQ(url.substr(url.size() - 4), ".png") << "the type comes from the bytes, not the name";
    // LoopbackGet takes a path, so the scheme, host and port are cut off the URL.
    auto served = LoopbackGet(port, url.substr(url.find("/uploads/")));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, Png);
    EXPECT_EQ(served.contentType, "image/png");
}

// The ticket's share starts again with the next ticket; the account's share is of the last 24
// hours on the service's clock.
class SupportLimitsTest : public SupportTest {
protected:
    // Runs after the SupportTest constructor, so the 4096 byte limit still holds. The ticket's
    // limit is lower than the day's, so it is met first and a second ticket is needed to reach the
    // other.
    SupportLimitsTest() {
        config.maxSupportPicturesPerTicket = 2;
        config.maxSupportPicturesPerDay = 3;
    }
};

TEST_F(SupportLimitsTest, PictureLimitsFollowTheTicketAndTheDay) {
    std::string alice = SignIn("9999999999");
    int64_t latest = Ids(Messages(alice, "new", 0, 0)).back();
    auto send = [&] { return Send(alice, "receipt", latest, Png); };
    EXPECT_TRUE(send()["success"].get<bool>());
    Advance(60'000);
    EXPECT_TRUE(send()["success"].get<bool>());
    EXPECT_EQ(send()["err_code"], "PICTURE_LIMIT") << "the ticket holds two";
    Json tickets = Json::parse(LoopbackGet(port, "/operator/tickets").body)["data"]["tickets"];
    ASSERT_EQ(tickets.size(), 1u);
    // Closing the ticket makes the next message open a new one with its own count, while the three
    // pictures of the day still add up.
    ASSERT_EQ(Operator("close", {{"ticket_id", tickets[0]["id"]}}).status, 200);
    EXPECT_TRUE(send()["success"].get<bool>()) << "a new ticket";
    Json refused = send();
    EXPECT_EQ(refused["err_code"], "PICTURE_LIMIT");
    EXPECT_EQ(refused["msg"], "You can send at most 3 pictures a day, please try again tomorrow");
    // The clock is now 60,000 + 86,340,000 = 86,400,000 ms past the first picture, exactly one
    // day, and that picture still counts towards the three. One more minute puts it outside.
    Advance(24 * 60 * 60 * 1000 - 60'000);
    EXPECT_EQ(send()["err_code"], "PICTURE_LIMIT") << "the second picture is not a day old yet";
    Advance(60'000);
    EXPECT_TRUE(send()["success"].get<bool>());
    // Four pictures were accepted, and the refused ones left no file.
    EXPECT_EQ(Uploads(), 4u);
}

TEST_F(SupportTest, OperatorAnswerReachesThePollAndCountsUntilSent) {
    std::string alice = SignIn("9999999999");
    std::string bob = SignIn("9999999998");
    int64_t latest = Ids(Messages(alice, "new", 0, 0)).back();
    // latest becomes the id of alice's own message, so the poll further down returns only what the
    // operator added.
    latest = Ids(Send(alice, "My deposit is missing <b>urgent</b>", latest)).back();
    Send(bob, "Match 12 was disputed", Ids(Messages(bob, "new", 0, 0)).back());

    auto page = LoopbackGet(port, "/operator");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    Json tickets = Json::parse(LoopbackGet(port, "/operator/tickets").body)["data"]["tickets"];
    ASSERT_EQ(tickets.size(), 2u);
    Json aliceTicket;
    // The ticket is found by its user, so the test does not depend on the order of the list.
    for (const auto& t : tickets)
        if (t["user_id"] == UserId(alice)) aliceTicket = t;
    ASSERT_TRUE(aliceTicket.is_object());
    EXPECT_EQ(aliceTicket["username"], "tester");
    ASSERT_EQ(aliceTicket["messages"].size(), 1u) << "the greeting belongs to no ticket";
    EXPECT_EQ(aliceTicket["messages"][0]["message"], "My deposit is missing <b>urgent</b>");
    int64_t ticket = aliceTicket["id"];

    // Only the page's own JSON posts are taken.
    EXPECT_EQ(LoopbackPost(port, "/operator/answer", "ticket_id=1&message=x",
                           {{"Content-Type", "application/x-www-form-urlencoded"}})
                  .status,
              415);
    // A foreign Origin is turned away with 403, while the accepted answer below carries the
    // service's own publicUrl as its Origin.
    EXPECT_EQ(
        Operator("answer", {{"ticket_id", ticket}, {"message", "hi"}}, {{"Origin", "http://evil.example"}})
            .status,
        403);
    EXPECT_EQ(Json::parse(Operator("answer", {{"ticket_id", 999}, {"message", "hi"}}).body)["err_code"],
              "TICKET_NOT_FOUND");
    EXPECT_EQ(Json::parse(Operator("answer", {{"ticket_id", ticket}, {"message", "  "}}).body)["err_code"],
              "EMPTY_MESSAGE");
    auto home = [&](const std::string& token) { return Post("menu/home", Json::object(), token)["data"]; };
    // None of the refused answers above reached alice.
    EXPECT_EQ(home(alice)["unread_tickets"], 0);

    auto answered = Operator("answer", {{"ticket_id", ticket}, {"message", "We found it, it is credited."}},
                             {{"Origin", config.publicUrl}});
    ASSERT_EQ(answered.status, 200);
    ASSERT_TRUE(Json::parse(answered.body)["success"].get<bool>()) << answered.body;
    EXPECT_EQ(home(alice)["unread_tickets"], 1);
    EXPECT_EQ(home(bob)["unread_tickets"], 0);
    // One answer raises two separate counts, the ticket badge and the notifications. Only the poll
    // below clears the badge.
    EXPECT_EQ(home(alice)["unread_notifications"], 1);
    Json note = Post("menu/notifications", Json::object(), alice)["data"]["notifications"][0];
    EXPECT_EQ(note["title"], "Support replied");
    EXPECT_EQ(note["action"], "SUPPORT");

    Json poll = Messages(alice, "new", 1, latest);
    ASSERT_EQ(poll["data"]["messages"].size(), 1u);
    EXPECT_EQ(poll["data"]["messages"][0]["message"], "We found it, it is credited.");
    EXPECT_EQ(poll["data"]["messages"][0]["user_id"], 0);
    EXPECT_EQ(poll["data"]["messages"][0]["admin_id"], 1);
    EXPECT_EQ(poll["data"]["messages"][0]["ticket_id"], ticket);
    EXPECT_EQ(home(alice)["unread_tickets"], 0) << "sent to the player: read";
    // The poll starts just before the answer's id, so bob would receive it if messages were not
    // kept to their owner.
    EXPECT_TRUE(Ids(Messages(bob, "new", 0, Ids(poll).back() - 1)).empty()) << "bob never gets it";

    EXPECT_TRUE(Json::parse(Operator("close", {{"ticket_id", ticket}}).body)["success"].get<bool>());
    // The closed ticket leaves the list and bob's remains.
    EXPECT_EQ(Json::parse(LoopbackGet(port, "/operator/tickets").body)["data"]["tickets"].size(), 1u);

    // The desk does not exist for callers from elsewhere.
    OnService([&] {
        // A test client on this machine connects over loopback, so the remote caller is a request
        // built by hand and passed to Handle, on the service thread because Handle works on the
        // store.
        HttpRequest remote;
        remote.method = "GET";
        remote.path = "/operator/tickets";
        remote.fromLoopback = false;
        EXPECT_EQ(rest->Handle(remote).status, 404);
        remote.method = "POST";
        remote.path = "/operator/answer";
        remote.contentType = "application/json";
        remote.body = Json{{"ticket_id", ticket}, {"message", "x"}}.dump();
        EXPECT_EQ(rest->Handle(remote).status, 404);
    });
}

}  // namespace
}  // namespace Kelmir::Server::Testing
