// Notifications over SQLite; one row per user and event.
#include "server/store/notification_store.h"

namespace Kelmir::Server {

// Keeps each user's messages and, apart from them, one seen mark per user: the highest id passed
// to MarkSeen. Add relies on the unique pair of user and event to drop a repeat, and UnreadCount
// counts the ids above the mark. List leaves the mark alone, so a caller that has sent a list
// passes its newest id to MarkSeen itself.
bool NotificationStore::Add(int64_t userId, const std::string& eventRef, const std::string& title,
                            const std::string& description, const std::string& action,
                            const std::string& actionData, int64_t nowMs) {
    return db_.Execute(
        "INSERT INTO notifications (user_id, title, description, action, action_data, event_ref, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (user_id, event_ref) DO NOTHING",
        {userId, title, description, action, actionData, eventRef, nowMs});
}

std::vector<NotificationRecord> NotificationStore::List(int64_t userId, int limit) {
    std::vector<NotificationRecord> out;
    for (const auto& r : db_.Query("SELECT id, user_id, title, description, action, action_data, created_at "
                                   "FROM notifications WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2",
                                   {userId, int64_t{limit}})) {
        out.push_back({r.Int(0), r.Int(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.Int(6)});
    }
    return out;
}

int NotificationStore::UnreadCount(int64_t userId) {
    // With no mark yet COALESCE gives 0 and all the user's messages count: ids 4, 7 and 9 give 3,
    // and a mark of 7 leaves 1.
    auto row = db_.QueryOne(
        "SELECT COUNT(*) FROM notifications WHERE user_id = ?1 AND id > COALESCE((SELECT seen_id FROM "
        "notification_reads WHERE user_id = ?1), 0)",
        {userId});
    return row ? static_cast<int>(row->Int(0)) : 0;
}

bool NotificationStore::MarkSeen(int64_t userId, int64_t id) {
    return db_.Execute(
        "INSERT INTO notification_reads (user_id, seen_id) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE "
        "SET seen_id = CASE WHEN ?2 > notification_reads.seen_id THEN ?2 ELSE notification_reads.seen_id END",
        {userId, id});
}

}  // namespace Kelmir::Server
