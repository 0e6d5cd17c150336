// Data of "menu/home": banners, badges, matches still running, promotions, game modes, a notice
// and the referral terms.
#pragma once

#include <vector>

#include "client/backend/data_models/app_notice_info.h"
#include "client/backend/data_models/banner_info.h"
#include "client/backend/data_models/game_info.h"
#include "client/backend/data_models/marketing_info.h"
#include "client/backend/data_models/ongoing_game.h"
#include "client/backend/data_models/referral_reward_info.h"
#include "client/backend/data_models/start_battle_game_data.h"
#include "client/backend/data_models/start_tournament_data.h"
#include "client/backend/data_models/tournament_info.h"

namespace Kelmir::Networking::DataModels {

// Gathers the home page's content in one answer, with its parts held by value or in lists. The
// single records inside are not optional: they exist even when there is nothing to show, so their
// own flags (`show`, `ongoing`), which start false, tell whether they apply.
struct HomeResponse {
    std::vector<BannerInfo> banners;
    bool can_spin = false;
    int unread_notifications = 0;
    int unread_tickets = 0;
    // Check `ongoing` before using `data`, which is a plain member and so exists even with no
    // match running.
    OngoingGame<StartBattleGameData> ongoing_game;
    OngoingGame<StartTournamentData> ongoing_tournament;
    MarketingInfo marketing_info;
    std::vector<TournamentInfo> promoted_tournament;
    std::vector<GameInfo> games;
    AppNoticeInfo app_notice;
    // Has no `show` flag, unlike the notice and the popup; unfilled terms read as 0 days and empty
    // amounts.
    ReferralRewardInfo referral_reward_info;
    JSON_FIELDS(HomeResponse, banners, can_spin, unread_notifications, unread_tickets, ongoing_game,
                ongoing_tournament, marketing_info, promoted_tournament, games, app_notice,
                referral_reward_info)
};

}  // namespace Kelmir::Networking::DataModels
