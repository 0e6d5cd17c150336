// SupportDesk: each user's conversation with support. A user's messages go to the user's open
// ticket (one is opened when there is none); operators answer tickets, and an answer reaches the
// user's conversation, counts as unread until the user is sent it, and leaves a notification.
// Every user sees only the messages of their own conversation.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace Kelmir::Server {

struct SupportMessageRecord {
    int64_t id = 0;
    int64_t ownerId = 0;   // whose conversation
    int64_t ticketId = 0;  // 0 for the greeting
    int64_t userId = 0;    // the writer; 0 for support
    int64_t adminId = 0;   // the answering operator
    std::string message;
    std::string file;  // picture address, may be empty
    std::string status;
    int64_t createdAtMs = 0;
};

struct SupportTicketRecord {
    int64_t id = 0;
    int64_t userId = 0;
    std::string username;
    std::string status;  // "OPEN", "CLOSED"
    int64_t createdAtMs = 0;
    int64_t updatedAtMs = 0;
    std::vector<SupportMessageRecord> messages;  // oldest first
};

// The pictures one user sent, by address: those on the user's open ticket, and those of any
// ticket sent since a time.
struct SupportPictures {
    std::vector<std::string> openTicket;
    std::vector<std::string> since;
};

class SupportDesk {
public:
    static constexpr int PageSize = 20;
    static constexpr const char* Greeting =
        "Hi! This is Kelmir Ludo support. Tell us what happened and we will answer here.";

    explicit SupportDesk(Database& db) : db_(db) {}

    // Starts a conversation that has no message yet with support's greeting.
    bool EnsureGreeting(int64_t ownerId, int64_t nowMs);
    // With afterId 0 the newest page; else the messages after it (at most a page), oldest first.
    std::vector<SupportMessageRecord> Newer(int64_t ownerId, int64_t afterId, int limit = PageSize);
    // The page of messages just before `beforeId`, oldest first.
    std::vector<SupportMessageRecord> Older(int64_t ownerId, int64_t beforeId, int limit = PageSize);
    // Support's messages up to `id` have been sent to the user.
    bool MarkRead(int64_t ownerId, int64_t id, int64_t nowMs);
    int UnreadCount(int64_t ownerId);
    // The user's message on the open ticket; the new message's id, or empty on a database error.
    std::optional<int64_t> AddUserMessage(int64_t ownerId, const std::string& message,
                                          const std::string& file, int64_t nowMs);

    SupportPictures PicturesOf(int64_t ownerId, int64_t sinceMs);

    // Operator's side.
    std::vector<SupportTicketRecord> OpenTickets(int limit = 100);
    // False when there is no such ticket (or on a database error).
    bool Answer(int64_t ticketId, int64_t adminId, const std::string& message, int64_t nowMs);
    bool Close(int64_t ticketId, int64_t nowMs);

private:
    std::vector<SupportMessageRecord> Read(const std::vector<DbRow>& rows) const;

    Database& db_;
};

}  // namespace Kelmir::Server
