// The in-match player panel.
#include "client/match_screens/gameplay_player_ui.h"

#include <string>

#include "client/backend/data_models/game_ids.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/match_screens/adjust_size_with_margin.h"
#include "client/match_screens/match_feedback.h"
#include "client/ui_toolkit/alpha_animator.h"
#include "client/ui_toolkit/image_animation.h"
#include "client/ui_toolkit/int_extension.h"
#include "client/ui_toolkit/string_extension.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;

namespace {

// Drives one player's panel during a match: callers push lives, scores, turns and dice states in,
// and the setters write them to the linked widgets, skipping a widget that is not linked. The dice
// run on one number: DiceState covers -2 to 0 and a rolled face 1 to 6, and both go through the
// same animator call. A click on the roll button flows the other way, to the match controller. The
// current game mode decides whether the mover badge or the score shows and whether the dice can be
// clicked.
std::string ObjectName(const Engine::Component& c) {
    return c.gameObject() ? c.gameObject()->name : std::string();
}

void ScaleRect(Engine::RectTransform* rect, float factor) {
    if (!rect) return;
    rect->SetWidth(rect->Width() * factor);
    rect->SetHeight(rect->Height() * factor);
}

}  // namespace

void GameplayPlayerUI::SetData(const Data::User& user) {
    PlayerUI::SetData(user);
}

void GameplayPlayerUI::SetAs1stMover(bool first) {
    const std::string name = ObjectName(*this);
    Engine::Log::Info("SetAs1stMover : " + name);
    const std::string& mode = LudoDataManager::GameId();
    // Badge and score block sit in the same place on the panel, so a tournament shows the score
    // and the other modes the badge; ludo_move leaves both as they are.
    if (mode == GameIds::ludo_tournament) {
        if (scoreBase) scoreBase->gameObject()->SetActive(false);
        if (scorePanel) scorePanel->SetActive(true);
    } else if (mode != GameIds::ludo_move) {
        if (scoreBase) scoreBase->gameObject()->SetActive(true);
        if (scorePanel) scorePanel->SetActive(false);
    }
    if (mode != GameIds::ludo_move) Engine::Log::Info("SetAs1stMover : " + name + " - " + mode);
    if (scoreBase) scoreBase->color = first ? blueColor : yellowColor;
    if (moverText) moverText->SetText(first ? "1st Mover" : "2nd Mover");
    Engine::Log::Info("LudoDataManager.SelfPlayerId  " + name + " first " + (first ? "True" : "False") +
                      " | " + std::to_string(LudoDataManager::SelfPlayerId()));
}

void GameplayPlayerUI::SetMoverPlace(int place) {
    SetAs1stMover(place <= 1);
    // Must follow SetAs1stMover, which has just written "2nd Mover" for every place above 1; for
    // place 3 this replaces it with "3rd Mover".
    if (place > 2 && moverText)
        moverText->SetText(Extensions::IntExtension::ConvertToOrdinal(place) + " Mover");
}

void GameplayPlayerUI::SetSeat(int seat) {
    // Where `seatColours` was never filled, as on the two-seat panel, each seat ends here and the
    // marks keep their colour.
    if (seat < 0 || seat >= static_cast<int>(seatColours.size())) return;
    for (auto& mark : seatMarks)
        if (mark) mark->color = seatColours[static_cast<size_t>(seat)];
}

void GameplayPlayerUI::SetTurnHighlight(bool on) {
    if (turnHighlight) turnHighlight->SetActive(on);
}

void GameplayPlayerUI::SetScore(int _score) {
    const std::string& mode = LudoDataManager::GameId();
    if (mode != GameIds::ludo_move && mode != GameIds::ludo_tournament) {
        if (scorePanel) scorePanel->SetActive(false);
        return;
    }
    // Measured against the score last shown, so `score` may be overwritten only afterwards. Going
    // from 12 to 8 gives -4, whose minus sign comes from to_string; a rise needs its "+" added. An
    // equal score plays no clip.
    int change = _score - score;
    if (change > 0) {
        if (scoreDiffText) scoreDiffText->SetText("+" + std::to_string(change));
        if (scoreUpDownAnim) scoreUpDownAnim->Play("ScoreUpAnim");
    } else if (change < 0) {
        if (scoreDiffText) scoreDiffText->SetText(std::to_string(change));
        if (scoreUpDownAnim) scoreUpDownAnim->Play("ScoreDownAnim");
    }
    score = _score;
    if (scoreText) scoreText->SetText(std::to_string(score));
}

void GameplayPlayerUI::SetLives(int lifeCount) {
    // With 2 lives, marks 0 and 1 stay on and mark 2 goes off; zero or less turns them all off.
    for (size_t i = 0; i < lifeImages.size(); ++i)
        if (lifeImages[i]) lifeImages[i]->SetActive(static_cast<int>(i) < lifeCount);
}

void GameplayPlayerUI::SetTurnTimer(bool show, float turnTime) {
    if (turnTimer) turnTimer->Show(show, turnTime);
}

void GameplayPlayerUI::SetDiceState(DiceState state) {
    // Only a waiting dice can go dim. After a roll click the state is Roll, and SetDiceValue does
    // not change it, so NoAction stops here and the rolled face stays up until the next Idle.
    if (state == DiceState::NoAction && diceState != DiceState::Idle) return;
    diceState = state;
    if (diceAnimator) diceAnimator->SetStateByValue(static_cast<int>(state));
    if (diceButton)
        diceButton->interactable =
            state == DiceState::Idle && !Extensions::StringExtension::EqualsIgnoreCase(
                                            LudoDataManager::GameId(), std::string(GameIds::ludo_move));
}

void GameplayPlayerUI::SetDiceValue(int value) {
    if (diceAnimator) diceAnimator->SetStateByValue(value);
}

void GameplayPlayerUI::OnRollDiceButton() {
    // Comes first because it disables the button, so a second click does not roll again while the
    // controller works. Set after OnRollDice, it would overwrite a face shown during that call.
    SetDiceState(DiceState::Roll);
    if (auto* controller = Controller::BaseGameController::Instance) controller->OnRollDice();
    PlaySound(AudioClipType::ROLLDICE, true);
}

void GameplayPlayerUI::ShowEmojiChat(const Engine::GameObject& item) {
    Engine::GameObject* anchor = emojiChatPlace.get();
    if (!anchor) return;
    // One bubble at a time: the one shown (not one already on its way out) goes.
    for (auto* child : anchor->Children()) {
        if (child->IsDestroying()) continue;
        Engine::Destroy(child);
        break;
    }
    auto* copy = Engine::Instantiate(item, anchor);
    if (!copy) return;
    copy->SetActive(true);
    auto* rect = copy->GetComponent<Engine::RectTransform>();
    if (rect) {
        rect->localScale = {1, 1};
        rect->anchoredPosition = {0, 0};
    }
    // A text marks the item as a phrase, an ImageAnimation as an animated emoji. An item with
    // neither plays the sound but leaves the bubble's size and fade alone.
    if (auto* label = copy->GetComponentInChildren<Engine::Text>(true)) {
        if (rect) {
            rect->anchoredPosition = {0.75f, 0.29f};
            ScaleRect(rect, 0.015f);
        }
        // Shrinks by the same factor as the rectangle, so the phrase keeps its proportions inside
        // it.
        label->fontSize *= 0.015f;
    } else if (copy->GetComponentInChildren<Kelmir::UI::Helpers::ImageAnimation>(true)) {
        if (rect) {
            rect->anchoredPosition = {0, 0.29f};
            ScaleRect(rect, 0.01f);
        }
    } else {
        PlaySound(AudioClipType::EMOJISR, true);
        return;
    }
    // Comes after the scaling above, so the bubble is fitted to the final size of the copy and not
    // to the size of the original item.
    if (auto* fitter = anchor->GetComponent<AdjustSizeWithMargin>()) fitter->UpdateSize(rect);
    if (auto* fade = anchor->GetComponent<Kelmir::UI::Helpers::AlphaAnimator>()) fade->StartAnimate();
    PlaySound(AudioClipType::EMOJISR, true);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
