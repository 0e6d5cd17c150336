// A WsConnection that keeps what the server sent, for driving the game and lobby servers in tests.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/net/ws_endpoint.h"

namespace Kelmir::Server::Testing {

// Stores each frame the server sends as raw text and decodes it when a test asks. Frames sent
// after Close are dropped, so what is kept is what went out while the connection was open. Events
// decodes the whole list anew on every call, and Named, Got and Last are built on it, while Fresh
// reads on from a cursor of its own.
class RecordingConnection : public WsConnection {
public:
    explicit RecordingConnection(uint64_t id) : id(id) {}

    void Send(std::string text) override {
        if (open) frames.push_back(std::move(text));
    }
    void Close() override { open = false; }
    uint64_t Id() const override { return id; }
    bool IsOpen() const override { return open; }
    std::string RemoteAddress() const override { return "127.0.0.1"; }

    struct Event {
        std::string name;
        nlohmann::json data;
    };

    // The sent frames decoded: the second element is parsed back from its JSON text.
    std::vector<Event> Events() const {
        std::vector<Event> out;
        for (const auto& frame : frames) {
            auto outer = nlohmann::json::parse(frame);
            out.push_back(
                {outer.at(0).get<std::string>(), nlohmann::json::parse(outer.at(1).get<std::string>())});
        }
        return out;
    }
    std::vector<Event> Named(const std::string& name) const {
        std::vector<Event> out;
        for (auto& event : Events())
            if (event.name == name) out.push_back(event);
        return out;
    }
    bool Got(const std::string& name) const { return !Named(name).empty(); }
    // Gives a null value when no event has that name, so looking up a key in the result yields
    // null and fails the comparison instead of throwing.
    nlohmann::json Last(const std::string& name) const {
        auto all = Named(name);
        return all.empty() ? nlohmann::json() : all.back().data;
    }
    void Clear() {
        frames.clear();
        // Must go back with the frames: a cursor left at 5 would make Fresh skip the next five
        // frames.
        cursor = 0;
    }
    // Events sent since the previous call.
    std::vector<Event> Fresh() {
        std::vector<Event> out;
        for (; cursor < frames.size(); ++cursor) {
            auto outer = nlohmann::json::parse(frames[cursor]);
            out.push_back(
                {outer.at(0).get<std::string>(), nlohmann::json::parse(outer.at(1).get<std::string>())});
        }
        return out;
    }

    std::vector<std::string> frames;
    bool open = true;
    bool closeDelivered = false;
    size_t cursor = 0;

private:
    uint64_t id;
};

}  // namespace Kelmir::Server::Testing
