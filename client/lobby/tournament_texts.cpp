// Texts and countdown of a tournament.
#include "client/lobby/tournament_texts.h"

#include <algorithm>

#include "client/ui_toolkit/device_time.h"
#include "client/ui_toolkit/string_extension.h"
#include "engine/core/clock.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

namespace {
// Opens a font and a colour tag without closing them. The filled and winners texts end in grey, so
// they leave both open; FormatDateTime closes them itself.
constexpr const char* Grey = "<font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3>";
}

int TournamentTexts::FilledCount(const Models::TournamentInfo& info) {
    return info.template_.total_entries - info.available_entries;
}

// A total of zero or less gives 0, which avoids the division. With 100 entries and 75 available,
// 25 are filled and the ratio is 0.25.
float TournamentTexts::FillRatio(const Models::TournamentInfo& info) {
    if (info.template_.total_entries <= 0) return 0;
    return std::clamp(
        static_cast<float>(FilledCount(info)) / static_cast<float>(info.template_.total_entries), 0.0f, 1.0f);
}

std::string TournamentTexts::FilledText(const Models::TournamentInfo& info) {
    return std::to_string(FilledCount(info)) + "/" + std::to_string(info.template_.total_entries) + Grey +
           " Filled";
}

std::string TournamentTexts::WinnersText(int totalWinners) {
    return std::to_string(totalWinners) + " " + Grey + " Winners";
}

std::string TournamentTexts::EntriesText(int maxEntriesPerUser) {
    return std::to_string(maxEntriesPerUser) + " Entries";
}

// For 93784000 ms there are 93784 seconds: 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4
// seconds. `seconds` is reduced last because the other parts are taken from the full count.
std::string TournamentTexts::Countdown(int64_t remainingMs) {
    int64_t seconds = std::max<int64_t>(remainingMs, 0) / 1000;
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds / 3600 % 24;
    const int64_t minutes = seconds / 60 % 60;
    seconds %= 60;
    return std::to_string(days) + "d " + std::to_string(hours) + "h " + std::to_string(minutes) + "m " +
           std::to_string(seconds) + "s";
}

int64_t TournamentTexts::RemainingFrom(int64_t endTimeMs) {
    return std::max<int64_t>(endTimeMs - Extensions::DeviceTime::NowMs(), 0);
}

// An end_time of 0 or less counts as unknown, and then the status alone decides.
bool TournamentTexts::HasEnded(const Models::TournamentInfo& info) {
    return IsStatus(info.status, "COMPLETED") ||
           (info.end_time > 0 && Extensions::DeviceTime::NowMs() >= info.end_time);
}

std::string TournamentTexts::DateText(int64_t instantMs, const std::string& serverText) {
    return instantMs > 0 ? Extensions::DeviceTime::DisplayText(instantMs) : serverText;
}

void TournamentTexts::Tick(int64_t& remainingMs, Engine::Text* label, Engine::Gfx::Color redColor,
                           Engine::Gfx::Color defaultColor) {
    // Written before the frame's time is taken off, so the label shows the value the frame began
    // with. At 20010 ms, a 16 ms frame leaves 19994, which the freeze turns into 0; the zeros
    // appear on the next call.
    if (label) label->text = Countdown(remainingMs);
    if (remainingMs > 0) {
        remainingMs -= static_cast<int64_t>(Engine::Time::DeltaTime() * 1000);
        if (label) label->color = remainingMs <= RedBelowMs ? redColor : defaultColor;
        if (remainingMs <= FreezeBelowMs) remainingMs = 0;
    }
    // Also lifts a negative value passed in by the caller to 0.
    if (remainingMs <= 0) remainingMs = 0;
}

// Splits five characters before the last space, the width of "07:30". In "24 Dec 2026 07:30 PM"
// that space is at 17, so the cut falls at 12. The check on `space` also keeps the unsigned
// subtraction from wrapping.
std::string TournamentTexts::FormatDateTime(const std::string& serverText) {
    const auto space = serverText.rfind(' ');
    if (space == std::string::npos || space < 5) return serverText;
    const size_t at = space - 5;
    return serverText.substr(0, at) + "\n" + Grey + serverText.substr(at) + "</color></font>";
}

bool TournamentTexts::IsStatus(const std::string& status, const char* wanted) {
    return Kelmir::Extensions::StringExtension::EqualsIgnoreCase(status, wanted);
}

}  // namespace Kelmir::UI
