// NotificationStore: the messages the service keeps for each user (a deposit, a prize, a referral
// reward, a support answer). Each names the event it reports, so reporting the same event twice
// keeps one message. It never opens a transaction of its own: a message written beside a credit
// lands or fails with it.
// Thread safety: service thread only, like the database it works on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace Kelmir::Server {

struct NotificationRecord {
    int64_t id = 0;
    int64_t userId = 0;
    std::string title;
    std::string description;
    std::string action;  // a page name ("WALLET"), "URL", or empty
    std::string actionData;
    int64_t createdAtMs = 0;
};

class NotificationStore {
public:
    static constexpr int ListLimit = 50;

    explicit NotificationStore(Database& db) : db_(db) {}

    // Adds the message unless one for the same user and event exists; false only on a database
    // error (a repeat is success).
    bool Add(int64_t userId, const std::string& eventRef, const std::string& title,
             const std::string& description, const std::string& action, const std::string& actionData,
             int64_t nowMs);
    // The user's newest messages first.
    std::vector<NotificationRecord> List(int64_t userId, int limit = ListLimit);
    // Messages newer than the newest one the user has been sent in a list.
    int UnreadCount(int64_t userId);
    // Records that the user has been sent every message up to `id`; it never moves back.
    bool MarkSeen(int64_t userId, int64_t id);

private:
    Database& db_;
};

}  // namespace Kelmir::Server
