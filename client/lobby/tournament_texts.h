// TournamentTexts: the texts a tournament shows wherever it is shown (its row and its detail
// page), and the countdown both run each frame.
// Thread safety: plain functions; the countdown runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "client/backend/data_models/tournament_info.h"
#include "engine/gfx/color.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class TournamentTexts {
public:
    // Below this the countdown is red; at or below the freeze it shows zeros.
    static constexpr int64_t RedBelowMs = 600000;
    static constexpr int64_t FreezeBelowMs = 20000;

    static int FilledCount(const Networking::DataModels::TournamentInfo& info);
    static float FillRatio(const Networking::DataModels::TournamentInfo& info);
    static std::string FilledText(const Networking::DataModels::TournamentInfo& info);
    static std::string WinnersText(int totalWinners);
    static std::string EntriesText(int maxEntriesPerUser);
    // "1d 2h 3m 4s" without leading zeros; "0d 0h 0m 0s" at or below zero.
    static std::string Countdown(int64_t remainingMs);
    // Milliseconds from now (the device's clock) to `endTime`; never negative.
    static int64_t RemainingFrom(int64_t endTimeMs);
    // Shown where the countdown stood once a tournament is over.
    static constexpr const char* EndedText = "Ended";
    // Whether the tournament is over: completed, or its end has passed on the device's clock
    // (the service may not have closed it yet).
    static bool HasEnded(const Networking::DataModels::TournamentInfo& info);
    // A date of the tournament in the device's time zone, from its instant when the service sent
    // one; the service's own text otherwise.
    static std::string DateText(int64_t instantMs, const std::string& serverText);
    // One frame of a countdown: writes the label, then takes the frame's time off `remainingMs`
    // and colours the label (red from 10 minutes on; zeros for the last 20 seconds).
    static void Tick(int64_t& remainingMs, Engine::Text* label, Engine::Gfx::Color redColor,
                     Engine::Gfx::Color defaultColor);
    // "24 Dec 2026\n<grey>07:30 PM</grey>": the date on one line, the time in grey below. A text
    // without a space at least five characters in is shown as it is.
    static std::string FormatDateTime(const std::string& serverText);
    static bool IsStatus(const std::string& status, const char* wanted);
};

}  // namespace Kelmir::UI
