// The support chat page and its pooled chat view in the real main scene, against a loopback REST
// server with canned answers: the opening batch, the five-second poll (and none once hidden),
// paging both ways with bubbles of different heights, sending text and a picture.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "client/shell/ui_toast.h"
#include "client/support_chat/support_pages.h"
#include "client/support_chat/ui_support_chat_list_page.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/pages/main_scene_test.h"
#include "tools/faultproxy/fault_proxy.h"

namespace Kelmir::UI::SupportChat {
namespace {

using Json = nlohmann::json;

// A message as the service sends it; `user` 0 is support.
Json Message(int id, int user, const std::string& text, const std::string& file = "") {
    // Exactly one side is named: user 7 gives admin_id 0 and user_id 7, while user 0 gives
    // admin_id 1 and user_id 0.
    return Json{{"id", id},
                {"ticket_id", 1},
                {"admin_id", user == 0 ? 1 : 0},
                {"user_id", user},
                {"message", text},
                {"file", file},
                {"status", "SENT"},
                {"created_at", "2026-12-24 07:30:00"}};
}

// Both the load route and the send route are answered in this shape. The inner object is dumped to
// text first because Ok takes the payload as a string.
std::string Batch(const std::string& mode, const Json& messages) {
    return Testing::MainSceneTest::Ok(Json{{"mode", mode}, {"messages", messages}}.dump());
}

// Texts of three lengths, so bubbles differ in height.
std::string TextFor(int id) {
    // Any three neighbouring ids cover all three lengths: 31 wraps once, 32 is the long text, 33
    // is "ok".
    switch (id % 3) {
        case 0:
            return "ok";
        case 1:
            return "A longer message from the player that has to wrap onto a second line of the bubble";
        default:
            return std::string(
                "A very long message that wraps over several lines, because the deposit of yesterday "
                "evening did not reach the wallet and the player wants to know where the money went "
                "and when it will be credited back.");
    }
}

// Both ends are included, so Range(31, 60) holds 30 messages. Ids divisible by four come from
// support and the others from user 7; in Range(1, 6) only 4 is support's.
Json Range(int from, int to) {
    Json list = Json::array();
    for (int id = from; id <= to; ++id) list.push_back(Message(id, id % 4 == 0 ? 0 : 7, TextFor(id)));
    return list;
}

// Drives the page through its own handlers and reads back what the server received and what the
// pooled rows show. A test that needs an opening batch sets its route before Open(), so that the
// first request already finds its answer.
class SupportChatTest : public Testing::MainSceneTest {
protected:
    void RegisterPages() override { RegisterSupportPages(); }

    // ASSERT_NE needs a function that returns void, so a missing page is recorded here as a
    // failure without ending the test.
    UISupportChatListPage* Open() {
        Controller()->ShowPage(UIPageType::SUPPORT);
        auto* page = Find<UISupportChatListPage>();
        EXPECT_NE(page, nullptr);
        return page;
    }
    // The size serves as the number of loads so far and back() as the latest one. A body that is
    // not JSON makes parse throw, which fails the test.
    std::vector<Json> Loads() {
        std::vector<Json> bodies;
        for (const auto& r : RequestsTo("support/ticket/default-messages"))
            bodies.push_back(Json::parse(r.body));
        return bodies;
    }
    // The messages the active rows show, top to bottom.
    std::vector<int> Shown(PooledChatView* view) {
        std::vector<int> ids;
        // Nothing is sorted here: the ids come out top to bottom only while the pool itself is
        // kept in window order, which the paging test relies on.
        for (auto& row : view->itemPool)
            if (row && row->ActiveSelf())
                if (auto* item = row->GetComponent<UIChatItem>()) ids.push_back(item->_dataId);
        return ids;
    }
    // When no active row shows the id, the result is so far off any screen position that a
    // comparison with a real one fails.
    float ScreenTopOf(PooledChatView* view, int id) {
        for (auto& row : view->itemPool)
            if (row && row->ActiveSelf())
                if (auto* item = row->GetComponent<UIChatItem>(); item && item->_dataId == id)
                    return row->GetComponent<Engine::RectTransform>()->WorldRect().y;
        return -1e9f;
    }
};

TEST_F(SupportChatTest, OpeningBatchThenAPollEveryFiveSecondsAndNoneOnceHidden) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 6)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 6; })) << log.Dump();
    EXPECT_EQ(page->OldestMessageId, 1);
    auto loads = Loads();
    ASSERT_EQ(loads.size(), 1u);
    // Nothing is held yet, so both ids are 0. Comparing the whole object also catches an extra
    // key.
    EXPECT_EQ(loads[0], (Json{{"mode", "new"}, {"older_id", 0}, {"latest_id", 0}}))
        << "three keys, nothing else";

    // Polls repeat the known messages: nothing is added and nothing scrolls.
    app.StepSeconds(4.9);
    // Leaves a poll that was sent too early some time to reach the server, so that the count below
    // would show it.
    Testing::DrainFor(std::chrono::milliseconds(20));
    EXPECT_EQ(Loads().size(), 1u) << "no poll before five seconds";
    auto* view = page->pooledChatView.get();
    // The route still answers with ids 1 to 6, so the next poll brings only repeats. The size and
    // the scroll offset are kept to prove that it changed neither.
    const size_t held = view->dataList.size();
    const float y = view->contentRectTransform->anchoredPosition.y;
    ASSERT_TRUE(Pump([&] { return Loads().size() == 2; }));
    // Later polls name the range already held, here 1 to 6.
    EXPECT_EQ(Loads()[1], (Json{{"mode", "new"}, {"older_id", 1}, {"latest_id", 6}}));
    Settle(20);
    EXPECT_EQ(view->dataList.size(), held);
    EXPECT_FLOAT_EQ(view->contentRectTransform->anchoredPosition.y, y);
    app.StepSeconds(5.2);
    ASSERT_TRUE(Pump([&] { return Loads().size() == 3; }));

    // An answer from support arrives with the next poll and the view scrolls to it.
    Route("support/ticket/default-messages", Batch("new", Json::array({Message(7, 0, "We are on it")})));
    app.StepSeconds(5.1);
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 7; }));
    EXPECT_EQ(view->dataList.back().message, "We are on it");
    app.StepSeconds(0.6);  // the scroll takes half a second
    // Position 0 is the bottom. Content that fits in the viewport cannot scroll, so its position
    // proves nothing and the second condition accepts that case.
    EXPECT_TRUE(page->pooledChatView->scrollRect->verticalNormalizedPosition() <= 0.01f ||
                view->ContentHeight() <= view->viewportRectTransform->Height());

    // Hidden: the cycle ends and no request follows, however long the page stays away.
    ASSERT_TRUE(Pump([&] { return !page->loading; }));
    Controller()->HideTopPage();
    // Counted after hiding, with no load in flight, so any later request would have to come from a
    // poll that outlived the page.
    const size_t before = Loads().size();
    EXPECT_FALSE(page->IsPolling());
    // Four steps of 5.5 seconds make 22 seconds, enough for several polls if the cycle were still
    // running.
    for (int i = 0; i < 4; ++i) {
        app.StepSeconds(5.5);
        Testing::DrainFor(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Loads().size(), before);
}

TEST_F(SupportChatTest, FailedPollsAndGarbledAnswersKeepThePollGoing) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 3)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 3; }));
    {
        // The service goes away (every attempt of one poll fails), then answers nonsense, then
        // comes back with a new message.
        std::lock_guard lock(mutex);
        // The routes are changed under the lock, and the block ends before the pumping below so
        // that it is not held while requests are being answered.
        auto& list = routes["support/ticket/default-messages"];
        list = {{500, {}, "down"},
                {500, {}, "down"},
                {500, {}, "down"},
                {200, {}, "{\"success\":tru"},
                {200, {}, Batch("new", Json::array({Message(4, 0, "Back again")}))}};
    }
    // The first round uses up the three 500s, the second gets the cut-off JSON and the third
    // brings message 4; the fourth is slack. Pump's result is ignored because the failing rounds
    // are expected to run to their limit.
    for (int round = 0; round < 4 && page->LatestMessageId != 4; ++round) {
        app.StepSeconds(5.1);
        Pump([&] { return page->LatestMessageId == 4; }, 120);
    }
    EXPECT_EQ(page->LatestMessageId, 4) << log.Dump();
    EXPECT_EQ(page->pooledChatView->dataList.back().message, "Back again");
    // Between polls the page is waiting, during one it is loading; either state means the cycle is
    // alive.
    EXPECT_TRUE(page->IsPolling() || page->loading) << "the cycle goes on";
}

TEST_F(SupportChatTest, EmptyOpeningBatchKeepsAskingFromZeroAndScrollingAsksNothing) {
    Route("support/ticket/default-messages", Batch("new", Json::array()));
    auto* page = Open();
    // An empty batch changes no id that could be waited for. The request also reaches the server
    // before the page has handled the answer, so the end of loading is awaited as well.
    ASSERT_TRUE(Pump([&] { return Loads().size() == 1 && !page->loading; }));
    app.StepSeconds(5.1);
    ASSERT_TRUE(Pump([&] { return Loads().size() == 2; }));
    EXPECT_EQ(Loads()[1], (Json{{"mode", "new"}, {"older_id", 0}, {"latest_id", 0}}));
    // The events are raised directly, since an empty conversation has nothing to scroll. Without
    // messages there is no id to page from.
    page->pooledChatView->OnReachingTop.Invoke();
    page->pooledChatView->OnReachingEnd.Invoke();
    Settle(10);
    EXPECT_EQ(Loads().size(), 2u) << "the scrolling triggers wait for messages";
    EXPECT_EQ(page->OldestMessageId, 0);
}

TEST_F(SupportChatTest, ChatPagesBothWaysWithBubblesOfDifferentHeights) {
    // Starts at 31 to leave room for an older page, and holds twice as many messages as the pool
    // has rows.
    Route("support/ticket/default-messages", Batch("new", Range(31, 60)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 60; })) << log.Dump();
    auto* view = page->pooledChatView.get();
    ASSERT_TRUE(Pump([&] { return view->IsReady(); }));
    Settle(60);  // the half-second scroll to the bottom

    // Heights are measured per message and the content is exactly their sum.
    std::set<float> heights;
    // Spacing is counted after every message, the last included: 30 messages add 30 gaps to the
    // two paddings.
    float sum = view->PaddingTop + view->PaddingBottom;
    for (int i = 0; i < static_cast<int>(view->dataList.size()); ++i) {
        heights.insert(view->MessageHeight(i));
        sum += view->MessageHeight(i) + view->ItemSpacing;
    }
    EXPECT_GE(heights.size(), 3u) << "short, wrapped and long bubbles";
    EXPECT_FLOAT_EQ(view->contentRectTransform->Height(), sum);
    // The pool does not grow with the conversation: 30 messages share 15 rows.
    EXPECT_EQ(view->itemPool.size(), 15u);
    auto shown = Shown(view);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 60) << "the newest message is on screen after the opening scroll";
    // Index i holds id 31 + i. With all 15 rows active and 60 at the bottom, the window starts at
    // index 15 and its first row shows 46.
    for (size_t k = 0; k < shown.size(); ++k)
        EXPECT_EQ(shown[k], view->dataList[view->firstVisibleIndex + k].id) << "rows follow the window";
    // A pooled bubble is as tall as its message was measured: the rows neither overlap nor gape.
    for (auto& row : view->itemPool) {
        if (!row->ActiveSelf()) continue;
        // Heights are looked up by message id here, whereas MessageHeight takes an index into
        // dataList. The two differ as soon as the ids do not start at 0.
        int id = row->GetComponent<UIChatItem>()->_dataId;
        EXPECT_FLOAT_EQ(row->GetComponent<Engine::RectTransform>()->Height(), view->idWiseHeight[id]) << id;
    }

    // To the top: the older page is asked for and appears above, the visible bubbles stay put.
    Route("support/ticket/default-messages", Batch("old", Range(21, 30)));
    // Position 1 is the top, the opposite end from the 0 used further down.
    view->scrollRect->SetVerticalNormalizedPosition(1);
    Settle(2);
    EXPECT_EQ(Loads().size(), 1u) << "a jump by the program asks for nothing";
    // The player flicks down near the top: the older page is asked for. (Short of the edge, so
    // no elastic spring-back moves the content while the answer is on its way.)
    view->contentRectTransform->anchoredPosition.y = 200;
    // A negative y velocity carries the content down, towards older messages; the positive one
    // used later goes towards the newest.
    view->scrollRect->velocity.y = -400;
    ASSERT_TRUE(Pump([&] { return Loads().size() == 2; }));
    // Ends the flick, so that only the prepending itself can move the bubbles between the two
    // measurements.
    view->scrollRect->StopMovement();
    // The top row and its position must be read before the next Pump lets the page take in the
    // older messages; afterwards there would be nothing to compare with.
    const int topId = Shown(view).front();
    const float before = ScreenTopOf(view, topId);
    ASSERT_TRUE(Pump([&] { return page->OldestMessageId == 21; })) << log.Dump();
    // The request names the range held when it was sent, so older_id is 31 although the oldest
    // message is 21 by now.
    EXPECT_EQ(Loads().back(), (Json{{"mode", "old"}, {"older_id", 31}, {"latest_id", 60}}));
    EXPECT_EQ(view->dataList.front().id, 21);
    EXPECT_EQ(page->LatestMessageId, 60);
    EXPECT_NEAR(ScreenTopOf(view, topId), before, 0.5f) << "prepending moved what the player was reading";

    // Down to the end: the window never binds past the last message, and "new" is asked for.
    Route("support/ticket/default-messages", Batch("new", Json::array()));
    // Both are needed: the jump puts the view at the bottom, and the velocity makes it count as
    // the player's scrolling.
    view->scrollRect->SetVerticalNormalizedPosition(0);
    view->scrollRect->velocity.y = 400;
    ASSERT_TRUE(Pump([&] { return Loads().back()["mode"] == "new"; }));
    EXPECT_EQ(Shown(view).back(), 60);
    // 30 messages and 10 older ones make 40, so a window of 15 rows can start at index 25 at the
    // latest.
    EXPECT_LE(view->firstVisibleIndex + static_cast<int>(view->itemPool.size()), 40);

    // Repeats and out-of-order ids: shown once each, in id order.
    view->AppendData({Networking::DataModels::SupportChatMessage{62, 1, 0, 7, "b"},
                      Networking::DataModels::SupportChatMessage{61, 1, 0, 7, "a"},
                      Networking::DataModels::SupportChatMessage{60, 1, 0, 7, "dup"}});
    // Only 61 and 62 are new. The ids run on from 21, so index 39 is message 60, which keeps its
    // first text instead of "dup", and the new ones follow at 40 and 41.
    ASSERT_EQ(view->dataList.size(), 42u);
    EXPECT_EQ(view->dataList[40].id, 61);
    EXPECT_EQ(view->dataList[41].id, 62);
    EXPECT_NE(view->dataList[39].message, "dup");
    view->LoadData({});
    EXPECT_EQ(view->dataList.size(), 42u) << "an empty load keeps the conversation";
}

TEST_F(SupportChatTest, FewMessagesShowEveryOneAndTextIsShownAsWritten) {
    // One message from each side, both with markup, so that each kind of bubble is tested for
    // showing tags as plain text.
    Json batch = Json::array({Message(1, 0, "Hello <b>there</b> <color=#f00>friend</color>"),
                              Message(2, 7, "<size=90>big</size>")});
    Route("support/ticket/default-messages", Batch("new", batch));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 2; }));
    auto* view = page->pooledChatView.get();
    ASSERT_TRUE(Pump([&] { return Shown(view).size() == 2; }));
    // Unused rows stay in the pool switched off: 15 rows less 2 messages leaves 13.
    int inactive = 0;
    for (auto& row : view->itemPool) inactive += row->ActiveSelf() ? 0 : 1;
    EXPECT_EQ(inactive, 13);
    // Bubbles bound for the first time are as tall as their messages were measured.
    for (auto& row : view->itemPool)
        if (row->ActiveSelf()) {
            int id = row->GetComponent<UIChatItem>()->_dataId;
            EXPECT_FLOAT_EQ(row->GetComponent<Engine::RectTransform>()->Height(), view->idWiseHeight[id])
                << id;
        }
    UIChatItem* support = nullptr;
    UIChatItem* own = nullptr;
    // Only ids 1 and 2 are on show, so an active row that is not 1 must be 2. The conditional
    // chooses which of the two pointers is set.
    for (auto& row : view->itemPool)
        if (auto* item = row->GetComponent<UIChatItem>(); item && row->ActiveSelf())
            (item->_dataId == 1 ? support : own) = item;
    ASSERT_TRUE(support && own);
    EXPECT_TRUE(support->serverBubble->gameObject()->ActiveSelf()) << "user_id 0 is support's side";
    EXPECT_FALSE(support->clientBubble->gameObject()->ActiveSelf());
    EXPECT_TRUE(own->clientBubble->gameObject()->ActiveSelf());
    EXPECT_EQ(support->textServerMessage->text, "Hello <b>there</b> <color=#f00>friend</color>");
    // With rich text off the tags are ordinary characters; otherwise a message could change its
    // own size or colour.
    EXPECT_FALSE(support->textServerMessage->richText);
    EXPECT_FALSE(own->textClientMessage->richText);
    EXPECT_EQ(own->textClientMessage->PlainText(), "<size=90>big</size>") << "tags are not read";
}

TEST_F(SupportChatTest, SendingTextAndAPicture) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 3)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 3; }));

    page->messageInput->SetText("   ");
    page->OnSendButton();
    // Lets a request go out if one was made, so that the empty list below means something.
    Settle(5);
    EXPECT_TRUE(RequestsTo("support/ticket/send-message").empty()) << "blanks are not sent";

    // A picture from the gallery fills the input so that it can go alone.
    Testing::TempDir pictures;
    // The size is what identifies the picture later, when the uploaded file is decoded.
    Engine::Gfx::Image(64, 48, Engine::Gfx::Color::Rgb(0x4624A1)).SavePng(pictures.Path() / "receipt.png");
    GalleryPicker::pictureFolder = pictures.Path();
    page->OnAttachImageButtonClick();
    ASSERT_TRUE(page->galleryPicker->IsBusy());
    // Stands in for the player's choice, and comes only once the button has made the picker busy.
    page->galleryPicker->Answer((pictures.Path() / "receipt.png").string());
    ASSERT_TRUE(Pump([&] { return page->ImageHolder->ActiveSelf(); })) << log.Dump();
    EXPECT_EQ(page->messageInput->text(), "Image from user");
    Settle(2);
    EXPECT_FALSE(page->attachmentButton->ActiveSelf()) << "the picture button hides while the input has text";
    page->OnAttachImageCancelClick();
    EXPECT_FALSE(page->ImageHolder->ActiveSelf());
    EXPECT_EQ(page->messageInput->text(), "Image from user") << "cancelling the picture keeps the text";
    page->OnAttachImageButtonClick();
    page->galleryPicker->Answer((pictures.Path() / "receipt.png").string());
    ASSERT_TRUE(Pump([&] { return page->ImageHolder->ActiveSelf(); }));

    Route("support/ticket/send-message",
          Batch("new", Json::array({Message(4, 7, "Image from user", "http://127.0.0.1:1/uploads/x.png")})));
    page->OnSendButton();
    // Checked before anything is pumped, so the input is emptied by the send itself and not by the
    // service's answer.
    EXPECT_EQ(page->messageInput->text(), "") << "emptied at once";
    EXPECT_FALSE(page->ImageHolder->ActiveSelf());
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 4; })) << log.Dump();
    auto sent = RequestsTo("support/ticket/send-message");
    ASSERT_EQ(sent.size(), 1u);
    std::map<std::string, Testing::TestFormPart> parts;
    // Keyed by name, so the checks below do not depend on the order of the form's parts.
    for (auto& part : Testing::ParseMultipartForm(sent[0])) parts[part.name] = part;
    EXPECT_EQ(parts["message"].body, "Image from user");
    // The newest id held when the message was sent; form values travel as text.
    EXPECT_EQ(parts["latest_id"].body, "3");
    // Must come before parts["file"] is read, because operator[] would create an empty entry for a
    // missing part.
    ASSERT_TRUE(parts.count("file"));
    auto decoded = Engine::Gfx::Image::Decode(std::span(
        reinterpret_cast<const std::uint8_t*>(parts["file"].body.data()), parts["file"].body.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), 64) << "the picked picture itself";

    // A refused message comes back to the input with the service's reason.
    Route("support/ticket/send-message", Refused("A message can have at most 1000 characters"));
    page->messageInput->SetText("too long, say");
    page->OnSendButton();
    // The send empties the input, as checked above, so finding the text there again means the
    // refusal put it back.
    ASSERT_TRUE(Pump([&] { return page->messageInput->text() == "too long, say"; })) << log.Dump();
    EXPECT_EQ(UIToast::self->messageTxt->text, "A message can have at most 1000 characters");
}

TEST_F(SupportChatTest, APictureThatCannotBeReadIsNotAttached) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 3)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 3; }));
    Testing::TempDir pictures;
    GalleryPicker::pictureFolder = pictures.Path();
    {
        // The inner block closes the stream, so the bytes are on disk before the page reads the
        // file.
        std::ofstream broken(pictures.Path() / "broken.png", std::ios::binary);
        broken << "not a picture at all";
    }
    // One file exists but cannot be decoded, the other does not exist; both must end in the same
    // message.
    for (const char* name : {"broken.png", "missing.png"}) {
        page->OnAttachImageButtonClick();
        ASSERT_TRUE(page->galleryPicker->IsBusy());
        page->galleryPicker->Answer((pictures.Path() / name).string());
        EXPECT_TRUE(Pump([&] {
            return UIToast::self->messageTxt->text == UISupportChatListPage::PictureUnreadableText;
        })) << name
            << "\n"
            << log.Dump();
        Settle(5);
        EXPECT_FALSE(page->ImageHolder->ActiveSelf()) << name;
        EXPECT_EQ(page->messageInput->text(), "") << name;
        // Without this the second name could pass on the toast left by the first.
        UIToast::self->messageTxt->text.clear();
    }

    // What is sent afterwards carries no picture.
    Route("support/ticket/send-message", Batch("new", Json::array({Message(4, 7, "where is my deposit")})));
    page->messageInput->SetText("where is my deposit");
    page->OnSendButton();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 4; })) << log.Dump();
    auto sent = RequestsTo("support/ticket/send-message");
    ASSERT_EQ(sent.size(), 1u);
    // The form may leave the file part out or send it empty; both count as no picture.
    for (auto& part : Testing::ParseMultipartForm(sent[0]))
        EXPECT_TRUE(part.name != "file" || part.body.empty()) << "a file of " << part.body.size() << " bytes";
}

TEST_F(SupportChatTest, ACancelledKeyboardAfterSendingLeavesTheInputEmpty) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 3)));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 3; }));
    Route("support/ticket/send-message", Batch("new", Json::array({Message(4, 7, "hello")})));
    app.StepSeconds(1);  // the tab bar has slid away from the input bar
    // The tap goes to the middle of the field as laid out now, which is why the slide above must
    // be over.
    auto r = page->messageInput->GetComponent<Engine::RectTransform>()->WorldRect();
    const Engine::Gfx::Vec2 field{r.x + r.w / 2, r.y + r.h / 2};
    events.Tap(field);
    ASSERT_TRUE(page->messageInput->isFocused());
    // Typed through the input events instead of SetText, so the field goes through a real edit.
    // The letters need the focus gained by the tap.
    for (const char* letter : {"h", "e", "l", "l", "o"}) events.TextInput(letter);
    page->OnSendButton();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 4; })) << log.Dump();
    // Whether sending keeps the focus is left open. The field is released either way, so that the
    // next tap begins a new edit.
    if (page->messageInput->isFocused()) page->messageInput->DeactivateInputField();

    events.Tap(field);
    ASSERT_TRUE(page->messageInput->isFocused());
    // Cancelling an edit can bring back an earlier text; here that must be the emptied one, not
    // "hello". The key is handled in the frame stepped below.
    Engine::Input::ReportKeyDown(Engine::KeyCode::Escape);
    app.StepFrames(1);
    EXPECT_FALSE(page->messageInput->isFocused());
    EXPECT_EQ(page->messageInput->text(), "") << "the sent text does not come back";
    EXPECT_EQ(RequestsTo("support/ticket/send-message").size(), 1u);
}

// A message sent on a line where nothing moves fails after the stall time-out: the text and its
// picture come back and the poll goes on once the line does.
TEST_F(SupportChatTest, ASendOnAStalledLineFailsAndThePollGoesOn) {
    Route("support/ticket/default-messages", Batch("new", Range(1, 3)));
    Route("support/ticket/send-message", Batch("new", Json::array({Message(4, 7, "where is my deposit")})));
    // Sits between the client and the test's server, so that the line can be stopped while the
    // server itself stays up.
    Tools::FaultProxy proxy("127.0.0.1", static_cast<uint16_t>(http.Port()));
    std::string error;
    ASSERT_TRUE(proxy.Start(&error)) << error;
    auto& session = Networking::Session::SessionManager::GetInstance();
    // Works on a copy, so the configuration the session already holds is not altered. It must be
    // set in the session before SetBaseConfig, and both before Open, or the page would talk to the
    // server directly.
    auto config = std::make_shared<Networking::DataModels::BaseConfigData>(*session.AppConfig());
    config->baseUrl = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/api/v1/";
    session.SetAppConfig(config);
    Networking::APIManager::Instance->SetBaseConfig();
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return page->LatestMessageId == 3; })) << log.Dump();

    Testing::TempDir pictures;
    Engine::Gfx::Image(64, 48, Engine::Gfx::Color::Rgb(0x4624A1)).SavePng(pictures.Path() / "receipt.png");
    GalleryPicker::pictureFolder = pictures.Path();
    page->OnAttachImageButtonClick();
    page->galleryPicker->Answer((pictures.Path() / "receipt.png").string());
    ASSERT_TRUE(Pump([&] { return page->ImageHolder->ActiveSelf(); })) << log.Dump();
    // Kept to show later that the very same picture comes back, not one loaded anew.
    const auto picture = page->imageTexture;
    // Stalls only now, because the opening batch had to get through first.
    proxy.Stall();
    page->messageInput->SetText("where is my deposit");
    page->OnSendButton();
    EXPECT_FALSE(page->ImageHolder->ActiveSelf());
    // Waits until the proxy is holding data, so that the time-out hits a message really under way
    // and not one still unsent.
    ASSERT_TRUE(proxy.WaitFor([](const auto& stats) { return stats.held > 0; }, 5000));
    Testing::DrainFor(std::chrono::milliseconds(200));
    // Taken while the line is stalled, so a higher count after Resume means that a new load got
    // through.
    const size_t loads = Loads().size();
    // Long enough for the stall time-out to run out; the checks below follow without further
    // pumping.
    app.StepSeconds(30.5);
    EXPECT_EQ(page->messageInput->text(), "where is my deposit") << "the text is given back";
    EXPECT_TRUE(page->ImageHolder->ActiveSelf()) << "and its picture";
    EXPECT_EQ(page->imageTexture, picture);
    EXPECT_EQ(UIToast::self->messageTxt->text, "Your message could not be sent. Please try again.");
    proxy.Resume();
    EXPECT_TRUE(Pump([&] { return Loads().size() > loads; })) << "the poll goes on";
}

TEST_F(SupportChatTest, EmailButtonOpensAMailToSupport) {
    auto* page = Open();
    page->OnEmailButton();
    // The test host records the address instead of opening a mail program. Subject and body are
    // percent-encoded, with %20 for each space.
    ASSERT_EQ(host.openedUrls.size(), 1u);
    EXPECT_EQ(host.openedUrls[0],
              "mailto:" + UISupportChatListPage::supportEmail +
                  "?subject=Ludo%20Velmora%20Query&body=Please%20write%20your%20message%20here...");
}

}  // namespace
}  // namespace Kelmir::UI::SupportChat
