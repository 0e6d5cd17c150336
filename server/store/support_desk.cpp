// Support tickets and their messages over SQLite.
#include "server/store/support_desk.h"

#include <algorithm>

#include "server/store/notification_store.h"

namespace Kelmir::Server {

namespace {
// Stores what users and operators write as support_messages rows and groups it under
// support_tickets rows. AddUserMessage and Answer write a message and touch its ticket inside one
// transaction, so neither is committed without the other. A message with user_id 0 comes from
// support, and it is unread while its read_at is NULL, which UnreadCount counts and MarkRead ends.
// The queries for whole messages share this column list, whose order must match the positions Read
// takes.
constexpr const char* MessageColumns =
    "id, owner_id, ticket_id, user_id, admin_id, message, file, status, created_at";

// The start of an answer for its notification, cut between whole UTF-8 characters.
std::string Preview(const std::string& text) {
    if (text.size() <= 80) return text;
    // 77 bytes plus the three dots make at most 80. text[cut] is the first byte dropped; if it is
    // a continuation byte (10xxxxxx), the cut would split a character, so it moves back to that
    // character's first byte. A three-byte character at 76 to 78 moves the cut to 76.
    size_t cut = 77;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}
}  // namespace

std::vector<SupportMessageRecord> SupportDesk::Read(const std::vector<DbRow>& rows) const {
    std::vector<SupportMessageRecord> out;
    for (const auto& r : rows)
        out.push_back(
            {r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Int(4), r.Text(5), r.Text(6), r.Text(7), r.Int(8)});
    // Some callers select with ORDER BY id DESC so that LIMIT keeps the newest rows; sorting here
    // turns every result oldest first.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

bool SupportDesk::EnsureGreeting(int64_t ownerId, int64_t nowMs) {
    // The check and the insert are one statement, so repeated calls add no second greeting.
    // read_at is set at once, which keeps the greeting out of UnreadCount.
    return db_.Execute(
        "INSERT INTO support_messages (owner_id, message, status, created_at, read_at) SELECT ?1, ?2, "
        "'SENT', ?3, ?3 WHERE NOT EXISTS (SELECT 1 FROM support_messages WHERE owner_id = ?1)",
        {ownerId, std::string(Greeting), nowMs});
}

std::vector<SupportMessageRecord> SupportDesk::Newer(int64_t ownerId, int64_t afterId, int limit) {
    limit = std::clamp(limit, 1, 100);
    if (afterId <= 0)
        return Read(db_.Query(std::string("SELECT ") + MessageColumns +
                                  " FROM support_messages WHERE owner_id = ?1 ORDER BY id DESC LIMIT ?2",
                              {ownerId, int64_t{limit}}));
    // Ascending order makes LIMIT keep the messages right after afterId. A caller that is further
    // behind can pass the last id it got and continue without a gap.
    return Read(db_.Query(std::string("SELECT ") + MessageColumns +
                              " FROM support_messages WHERE owner_id = ?1 AND id > ?2 ORDER BY id LIMIT ?3",
                          {ownerId, afterId, int64_t{limit}}));
}

std::vector<SupportMessageRecord> SupportDesk::Older(int64_t ownerId, int64_t beforeId, int limit) {
    limit = std::clamp(limit, 1, 100);
    // Descending order picks the rows nearest to beforeId; ascending would return the start of the
    // conversation instead.
    return Read(
        db_.Query(std::string("SELECT ") + MessageColumns +
                      " FROM support_messages WHERE owner_id = ?1 AND id < ?2 ORDER BY id DESC LIMIT ?3",
                  {ownerId, beforeId, int64_t{limit}}));
}

bool SupportDesk::MarkRead(int64_t ownerId, int64_t id, int64_t nowMs) {
    // Only rows still unread are touched, so a repeated call keeps the time of the first reading.
    return db_.Execute(
        "UPDATE support_messages SET read_at = ?3 WHERE owner_id = ?1 AND user_id = 0 AND id <= ?2 AND "
        "read_at IS NULL",
        {ownerId, id, nowMs});
}

int SupportDesk::UnreadCount(int64_t ownerId) {
    auto row = db_.QueryOne(
        "SELECT COUNT(*) FROM support_messages WHERE owner_id = ?1 AND user_id = 0 AND read_at IS NULL",
        {ownerId});
    return row ? static_cast<int>(row->Int(0)) : 0;
}

std::optional<int64_t> SupportDesk::AddUserMessage(int64_t ownerId, const std::string& message,
                                                   const std::string& file, int64_t nowMs) {
    Transaction tx(db_);
    if (!tx.Active()) return std::nullopt;
    // Should several tickets be open, the one with the highest id takes the message.
    auto open = db_.QueryOne(
        "SELECT id FROM support_tickets WHERE user_id = ?1 AND status = 'OPEN' ORDER BY id DESC LIMIT 1",
        {ownerId});
    int64_t ticketId = 0;
    if (open) {
        ticketId = open->Int(0);
        // The new time moves the ticket to the front of OpenTickets.
        if (!db_.Execute("UPDATE support_tickets SET updated_at = ?2 WHERE id = ?1", {ticketId, nowMs}))
            return std::nullopt;
    } else {
        if (!db_.Execute("INSERT INTO support_tickets (user_id, status, created_at, updated_at) VALUES (?1, "
                         "'OPEN', ?2, ?2)",
                         {ownerId, nowMs}))
            return std::nullopt;
        // Must be read before the message insert below, which replaces the last insert id.
        ticketId = db_.LastInsertId();
    }
    if (!db_.Execute("INSERT INTO support_messages (owner_id, ticket_id, user_id, message, file, status, "
                     "created_at) VALUES (?1, ?2, ?1, ?3, ?4, 'SENT', ?5)",
                     {ownerId, ticketId, message, file, nowMs}))
        return std::nullopt;
    int64_t id = db_.LastInsertId();
    if (!tx.Commit()) return std::nullopt;
    return id;
}

SupportPictures SupportDesk::PicturesOf(int64_t ownerId, int64_t sinceMs) {
    SupportPictures out;
    // The LEFT JOIN keeps pictures whose message has no ticket row: their status is NULL, so they
    // can qualify only by time. Messages written by support are left out by the user_id condition.
    auto rows = db_.Query(
        "SELECT m.file, CASE WHEN t.status = 'OPEN' THEN 1 ELSE 0 END, CASE WHEN m.created_at >= ?2 THEN 1 "
        "ELSE 0 END FROM support_messages m LEFT JOIN support_tickets t ON t.id = m.ticket_id WHERE "
        "m.owner_id = ?1 AND m.user_id = ?1 AND m.file <> '' AND (t.status = 'OPEN' OR m.created_at >= ?2)",
        {ownerId, sinceMs});
    for (const auto& r : rows) {
        // The two tests are independent, so a recent picture on an open ticket goes into both
        // lists.
        if (r.Int(1)) out.openTicket.push_back(r.Text(0));
        if (r.Int(2)) out.since.push_back(r.Text(0));
    }
    return out;
}

std::vector<SupportTicketRecord> SupportDesk::OpenTickets(int limit) {
    std::vector<SupportTicketRecord> out;
    auto rows = db_.Query(
        "SELECT t.id, t.user_id, COALESCE(u.username, ''), t.status, t.created_at, t.updated_at FROM "
        "support_tickets t LEFT JOIN users u ON u.id = t.user_id WHERE t.status = 'OPEN' ORDER BY "
        "t.updated_at DESC, t.id DESC LIMIT ?1",
        {int64_t{std::clamp(limit, 1, 500)}});
    // Runs one more query per ticket, for its latest 200 messages; older ones are left out.
    for (const auto& r : rows) {
        SupportTicketRecord t{r.Int(0), r.Int(1), r.Text(2), r.Text(3), r.Int(4), r.Int(5), {}};
        t.messages =
            Read(db_.Query(std::string("SELECT ") + MessageColumns +
                               " FROM support_messages WHERE ticket_id = ?1 ORDER BY id DESC LIMIT 200",
                           {t.id}));
        out.push_back(std::move(t));
    }
    return out;
}

bool SupportDesk::Answer(int64_t ticketId, int64_t adminId, const std::string& message, int64_t nowMs) {
    Transaction tx(db_);
    if (!tx.Active()) return false;
    auto ticket = db_.QueryOne("SELECT user_id FROM support_tickets WHERE id = ?1", {ticketId});
    if (!ticket) return false;
    // The conversation is taken from the ticket, not from the caller, so an answer can only reach
    // the user who owns the ticket.
    int64_t ownerId = ticket->Int(0);
    if (!db_.Execute("INSERT INTO support_messages (owner_id, ticket_id, user_id, admin_id, message, status, "
                     "created_at) VALUES (?1, ?2, 0, ?3, ?4, 'SENT', ?5)",
                     {ownerId, ticketId, adminId, message, nowMs}))
        return false;
    // Read before the notification is added, since another insert would change it. The id also
    // makes the notification's key differ from one answer to the next.
    int64_t id = db_.LastInsertId();
    std::string preview = Preview(message);
    // Answering a closed ticket opens it again, so the user's reply can join it. If the
    // notification cannot be added, the method returns before Commit.
    if (!db_.Execute("UPDATE support_tickets SET status = 'OPEN', updated_at = ?2 WHERE id = ?1",
                     {ticketId, nowMs}) ||
        !NotificationStore(db_).Add(ownerId, "support:" + std::to_string(id), "Support replied", preview,
                                    "SUPPORT", "", nowMs))
        return false;
    return tx.Commit();
}

bool SupportDesk::Close(int64_t ticketId, int64_t nowMs) {
    int changed = 0;
    // An UPDATE that matches no row is not an SQL error, so the row count is what reveals an
    // unknown ticket.
    return db_.Execute("UPDATE support_tickets SET status = 'CLOSED', updated_at = ?2 WHERE id = ?1",
                       {ticketId, nowMs}, &changed) &&
           changed == 1;
}

}  // namespace Kelmir::Server
