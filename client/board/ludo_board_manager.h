// LudoBoardManager: the board of the gameplay scene. It owns the cell numbering and each seat's
// path, the world positions of cells, yards and goals (read from the scene's tiles after turning
// the board in quarter turns so the own yard is always bottom-left), and the pawns: it creates them from
// the first started room snapshot, keeps them in step with every snapshot and turn, arranges the
// ones that share a place, makes the own pawns selectable when the server asks for a choice,
// turns a tap on the board into that choice, and plays each move with its capture.
//
// Cells: 0..51 the shared track, 52 + 5s .. 56 + 5s the home column of seat s, -1 the yard,
// -2 the goal. The position tables are process-wide and keep the last board's values.
// Ownership: a component of the board's root object in the gameplay scene; the pawn objects are
// its children. It listens to the match state store while enabled. Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/board/ludo_token.h"
#include "client/board/tile.h"
#include "client/match/i_ludo_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/transform.h"

namespace Kelmir::Ludo::Gameplay {

class LudoBoardManager : public Engine::Component, public Data::ILudoData, public Engine::PointerHandler {
    ENGINE_REFS(LudoBoardManager, tiles, player_0_Home_Tiles, player_1_Home_Tiles, player_2_Home_Tiles,
                player_3_Home_Tiles, goal_Tiles, boards, tilesContainer, tokenTemplates, tokens, activeTokens)

public:
    static constexpr int homeIndex = -1;
    static constexpr int goalIndex = -2;

    // Scene layout: 72 cell tiles in index order; 4 yard places for each seat (a two-seat room
    // uses those of seats 0 and 2, a four-seat room all four); one goal place and one board
    // picture per seat; the object that is turned; one pawn template per seat.
    std::vector<Engine::Ref<Tile>> tiles;
    std::vector<Engine::Ref<Tile>> player_0_Home_Tiles;
    std::vector<Engine::Ref<Tile>> player_1_Home_Tiles;
    std::vector<Engine::Ref<Tile>> player_2_Home_Tiles;
    std::vector<Engine::Ref<Tile>> player_3_Home_Tiles;
    std::vector<Engine::Ref<Tile>> goal_Tiles;
    std::vector<Engine::Ref<Engine::GameObject>> boards;
    Engine::Ref<Engine::Transform> tilesContainer;
    std::vector<Engine::Ref<LudoToken>> tokenTemplates;

    // Every pawn of the match in creation order; the ones that may be chosen now.
    std::vector<Engine::Ref<LudoToken>> tokens;
    bool isDragging = false;
    Engine::Gfx::Vec2 initialClickPosition{};
    float dragThreshold = 0.5f;
    std::vector<Engine::Ref<LudoToken>> activeTokens;
    // The room whose first started snapshot made the pawns.
    std::string tokensRoomId;

    inline static std::vector<Engine::Gfx::Vec2> tilesPositions;
    inline static std::vector<Engine::Gfx::Vec2> player0HomeTilesPositions;
    inline static std::vector<Engine::Gfx::Vec2> player1HomeTilesPositions;
    inline static std::vector<Engine::Gfx::Vec2> player2HomeTilesPositions;
    inline static std::vector<Engine::Gfx::Vec2> player3HomeTilesPositions;
    inline static std::vector<Engine::Gfx::Vec2> goalTilesPositions;

    // The yard places of a seat (seat 2's for a seat outside 0..3).
    static const std::vector<Engine::Gfx::Vec2>& HomeTilesPositions(int playerIndex);

    static int GetNextIndex(int playerIndex, int currentIndex);
    static int GetPrevIndex(int playerIndex, int currentIndex);
    // A track or home-column cell; the yard, the goal or an unknown cell log and give (0, 0).
    static Engine::Gfx::Vec2 GetTilePosition(int cellIndex);
    // The seat's goal place for -2; anything else logs and gives (0, 0).
    static Engine::Gfx::Vec2 GetTilePositionForGoal(int playerIndex, int cellIndex);

    void SetPlayerView();
    void UpdateStaticParams();
    // The seat whose yard shows where seat `corner`'s yard is drawn on the unturned board
    // (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right): SetPlayerView turns the board a
    // quarter anticlockwise per own seat number, so the own yard is always bottom-left and the
    // screens can put each panel by its yard. CornerOfSeat is the way back.
    static int SeatShownAt(int corner);
    static int CornerOfSeat(int seat);

    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnPlayerTurn(const Data::PlayerTurn& turn) override;
    void OnPlayerInput(const Data::PlayerInput& input) override;
    void OnPawnMove(const Data::PawnMove& move) override;

    void SettleTokens(const std::vector<Data::Player>& players);
    // Seat → pawns of that seat in the goal.
    std::map<int, int> GetGoalTokenCountByPlayerId() const;
    // Cell → pawns on it, for cells 0 and up, in order of first appearance.
    static std::vector<std::pair<int, int>> GetUniqueIndicesWithTokenCount(
        const std::vector<Data::Player>& players);

    // The board's touch area, in world units: press, finger moved, release.
    void OnBoardPress(Engine::Gfx::Vec2 worldPoint);
    void OnBoardDrag(Engine::Gfx::Vec2 worldPoint);
    void OnBoardRelease(Engine::Gfx::Vec2 worldPoint);

    // Pointer input from the event system (the board pictures are its raycast targets).
    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CreateTokens(const std::vector<Data::Player>& players);
    // Whether the pawns are those of exactly the listed seats.
    bool HoldsSeatsOf(const std::vector<Data::Player>& players) const;
    // Takes every pawn off the board (another match starts on it).
    void RemoveTokens();
    void UpdateTokens(const std::vector<Data::Player>& players);
    void DeactivateAllTokens();
    void ChooseTokenAt(Engine::Gfx::Vec2 worldPoint);
    LudoToken* FindToken(int playerId, int pawnId) const;
    static Engine::Gfx::Vec2 ToWorld(Engine::Gfx::Vec2 canvasPoint);
};

}  // namespace Kelmir::Ludo::Gameplay
