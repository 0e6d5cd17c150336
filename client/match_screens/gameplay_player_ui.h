// GameplayPlayerUI: a player's panel during the match — lives, score with its last change, the
// first/second-mover badge, the dice with its roll button (own panel only), the turn countdown
// and the bubble of a received emoji or phrase.
// Ownership: a component of the panel object. Thread safety: main thread only.
#pragma once
#include <vector>

#include "client/match_screens/player_ui.h"
#include "client/match_screens/turn_timer_ui.h"
#include "client/match_screens/ui_dice_animator.h"
#include "engine/anim/clip_player.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"

namespace Kelmir::Ludo::Gameplay::UI {

enum class DiceState { NoAction = -2, Idle = -1, Roll = 0 };

class GameplayPlayerUI : public PlayerUI {
    ENGINE_REFS_EXTENDS(GameplayPlayerUI, PlayerUI, lifeImages, turnTimer, diceAnimator, diceButton,
                        emojiChatPlace, scorePanel, scoreBase, moverText, scoreText, scoreDiffText,
                        scoreUpDownAnim, turnHighlight, seatMarks)

public:
    std::vector<Engine::Ref<Engine::GameObject>> lifeImages;
    Engine::Ref<TurnTimerUI> turnTimer;
    Engine::Ref<UIDiceAnimator> diceAnimator;
    Engine::Ref<Engine::Button> diceButton;
    Engine::Ref<Engine::GameObject> emojiChatPlace;
    DiceState diceState = DiceState::NoAction;
    Engine::Ref<Engine::GameObject> scorePanel;
    Engine::Ref<Engine::Image> scoreBase;
    Engine::Ref<Engine::Text> moverText;
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> scoreDiffText;
    Engine::Gfx::Color blueColor = Engine::Gfx::Color::Rgb(0x1E7BE0);
    Engine::Gfx::Color yellowColor = Engine::Gfx::Color::Rgb(0xF9C80E);
    int score = 0;
    Engine::Ref<Engine::ClipPlayer> scoreUpDownAnim;
    // Optional, on the panels of a four-seat room: what lights up while the panel's seat has the
    // turn, and the pictures drawn in the seat's colour (element s of `seatColours` for seat s).
    Engine::Ref<Engine::GameObject> turnHighlight;
    std::vector<Engine::Ref<Engine::Image>> seatMarks;
    std::vector<Engine::Gfx::Color> seatColours;

    void SetData(const Data::User& user) override;
    void SetAs1stMover(bool first);
    // The badge for the place in the order of play (1 first); past the second it reads "3rd
    // Mover" and so on, in the second mover's colour.
    void SetMoverPlace(int place);
    // Draws the seat marks in the seat's colour.
    void SetSeat(int seat);
    void SetTurnHighlight(bool on);
    void SetScore(int _score);
    void SetLives(int lifeCount);
    void SetTurnTimer(bool show, float turnTime);
    void SetDiceState(DiceState state);
    // Shows a face (1..6) without changing the dice state.
    void SetDiceValue(int value);
    void OnRollDiceButton();
    // Shows a copy of `item` (a phrase or an animated emoji) in the panel's bubble.
    void ShowEmojiChat(const Engine::GameObject& item);
};

}  // namespace Kelmir::Ludo::Gameplay::UI
