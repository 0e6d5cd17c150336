// The board's scene content, from the generated board layout and the board and pawn art.
#include "client/board/ludo_board_builder.h"

#include <string>

#include "client/style/board_layout.h"
#include "client/style/style.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/world_text.h"

namespace Kelmir::Ludo::Gameplay {

namespace Layout = Style::BoardLayout;
using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::AnimProperty;
using Engine::GameObject;
using Engine::Gfx::Vec2;

namespace {

// Layout points count from the top left with y downwards; the world has its origin at the board's
// centre with y upwards, hence the swapped subtraction. The point at Size / 2 on both axes lands
// on {0, 0}, and one cell right of and below it on {CellWorldSize, -CellWorldSize}.
Vec2 ToWorld(Layout::Point p) {
    return {(p.x - Layout::Size / 2) * LudoBoardBuilder::CellWorldSize,
            (Layout::Size / 2 - p.y) * LudoBoardBuilder::CellWorldSize};
}

// The position is relative to the parent. The transform is returned so that a caller can scale it
// or keep it, as Build does for the root and the tile container.
Engine::Transform* Place(GameObject* object, Vec2 local) {
    auto* transform = object->AddComponent<Engine::Transform>();
    transform->localPosition = local;
    return transform;
}

Engine::Ref<Tile> MakeTile(GameObject* container, const std::string& name, Layout::Point at) {
    // The container sits at the root's origin, so the board position can be used as the local one.
    GameObject* object = GameObject::Create(name, container);
    Place(object, ToWorld(at));
    return object->AddComponent<Tile>();
}

// The pawn of one seat, kept inactive: the manager copies it for every pawn of that seat.
LudoToken* MakeTemplate(GameObject* parent, int seat) {
    // `seat` must be 0 to 3, as it picks the pawn picture through SeatNames.
    GameObject* object = GameObject::Create("TokenTemplate_" + std::to_string(seat), parent);
    object->SetActive(false);
    Place(object, {});

    // A soft ring that pulses under the pawns the user may choose.
    GameObject* glow = GameObject::Create("Glow", object);
    // The name "Glow" is also the track path in the clips below; rename both together.
    Place(glow, {0, -0.12f});
    auto* glowSprite = glow->AddComponent<Engine::SpriteRenderer>();
    glowSprite->sprite = Engine::Sprite::FromAsset("marks/timer_ring.svg");
    glowSprite->size = {0.62f, 0.62f};
    glowSprite->color = Style::Palette::Gold;
    // Starts hidden; the TokenActive clip switches it on and TokenIdle switches it off.
    glow->SetActive(false);

    auto* sprite = object->AddComponent<Engine::SpriteRenderer>();
    sprite->sprite = Engine::Sprite::FromAsset(std::string("pawns/pawn_") + Style::SeatNames[seat] + ".svg");
    sprite->size = {0.54f, 0.68f};

    // The score label: dark figures on a gold badge over the pawn's head, readable on any cell.
    GameObject* label = GameObject::Create("Score", object);
    // Badge and figures sit on one object, so switching "Score" on or off shows or hides both.
    // They share one size, which keeps the text centred on its badge.
    Place(label, {0, 0.46f});
    auto* badge = label->AddComponent<Engine::SpriteRenderer>();
    badge->sprite = Engine::Sprite::FromAsset("marks/pill.svg");
    badge->size = {0.62f, 0.3f};
    badge->color = Style::Palette::Gold;
    auto* score = label->AddComponent<Engine::WorldText>();
    score->size = {0.62f, 0.3f};
    score->fontSize = 0.24f;
    score->bold = true;
    score->wordWrap = false;
    score->alignment = Engine::TextAnchor::MiddleCenter;
    score->color = Style::Palette::TextOnCard;
    label->SetActive(false);

    auto* clips = object->AddComponent<Engine::ClipPlayer>();
    // Holds the ring's Active at 0. The scale needs no reset, since TokenActive drives it itself.
    AnimationClip idle{"TokenIdle", 0.1f};
    idle.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(0));
    clips->AddClip(idle);
    // PingPong runs the clip forwards and then backwards, so a full pulse takes 0.9 seconds. The
    // ring's width swings between 0.62 * 0.9 = 0.558 and 0.62 * 1.2 = 0.744, staying wider than
    // the 0.54 of the pawn.
    AnimationClip active{"TokenActive", 0.45f, Engine::WrapMode::PingPong};
    active.Track("Glow", AnimProperty::Active, AnimationCurve::Constant(1));
    active.Track("Glow", AnimProperty::Scale, AnimationCurve::EaseInOut(0.9f, 1.2f));
    clips->AddClip(active);

    auto* steps = object->AddComponent<LudoTokenAnimations>();
    steps->animTime = 0.16f;
    steps->killStepTime = 0.05f;
    steps->jumpHeight = 0.28f;
    steps->moveCurve = AnimationCurve::EaseInOut(0, 1);
    // Rises from 0 to 1 at half time and falls back to 0, so a hop ends at the height it began.
    steps->jumpCurve = AnimationCurve::Piecewise({{0, 0}, {0.5f, 1}, {1, 0}});

    // Added last, because it is handed pointers to the components made above.
    auto* token = object->AddComponent<LudoToken>();
    token->moveAnims = steps;
    token->anims = clips;
    token->tokenSprite = sprite;
    token->scoreText = score;
    token->scoreBadge = badge;
    return token;
}

}  // namespace

LudoBoardManager* LudoBoardBuilder::Build(GameObject* parent) {
    GameObject* root = GameObject::Create("LudoBoard", parent);
    // Wired while inactive, so the manager wakes with its layout in place.
    root->SetActive(false);
    // The scale on the root applies to everything below it, so all positions and sizes from here
    // on are in unscaled board units.
    Place(root, {})->localScale = {BoardScale, BoardScale};
    auto* board = root->AddComponent<LudoBoardManager>();

    GameObject* pictures = GameObject::Create("Boards", root);
    Place(pictures, {});
    // Four pictures lie on the same spot, one per seat, and only that of seat 0 starts visible.
    // The index in `boards` is the seat.
    for (int seat = 0; seat < 4; ++seat) {
        GameObject* picture = GameObject::Create("Board_" + std::to_string(seat), pictures);
        Place(picture, {});
        auto* sprite = picture->AddComponent<Engine::SpriteRenderer>();
        sprite->sprite = Engine::Sprite::FromAsset("board/board_seat" + std::to_string(seat) + ".svg");
        sprite->size = {BoardWorldSize, BoardWorldSize};
        // Far below the other sprites' order, so that tiles and pawns draw over the board.
        sprite->sortingOrder = -1000;
        // The board is the touch area of pawn choices.
        sprite->raycastTarget = true;
        picture->SetActive(seat == 0);
        board->boards.emplace_back(picture);
    }

    GameObject* container = GameObject::Create("Tiles", root);
    board->tilesContainer = Place(container, {});
    // Tiles are added in the order of Layout::Cells, so index i in `tiles` is cell i of the
    // layout.
    for (int i = 0; i < static_cast<int>(Layout::Cells.size()); ++i)
        board->tiles.push_back(
            MakeTile(container, "Tile_" + std::to_string(i), Layout::Cells[static_cast<size_t>(i)]));
    // The manager keeps one list per seat as separate members; this table lets the loop reach them
    // by seat number. "Yard_2_3", for example, becomes player_2_Home_Tiles[3].
    std::vector<Engine::Ref<Tile>>* yards[] = {&board->player_0_Home_Tiles, &board->player_1_Home_Tiles,
                                               &board->player_2_Home_Tiles, &board->player_3_Home_Tiles};
    for (int seat = 0; seat < 4; ++seat)
        for (int n = 0; n < 4; ++n)
            yards[seat]->push_back(
                MakeTile(container, "Yard_" + std::to_string(seat) + "_" + std::to_string(n),
                         Layout::YardPlaces[static_cast<size_t>(seat)][static_cast<size_t>(n)]));
    for (int seat = 0; seat < 4; ++seat)
        board->goal_Tiles.push_back(MakeTile(container, "Goal_" + std::to_string(seat),
                                             Layout::GoalPlaces[static_cast<size_t>(seat)]));

    GameObject* templates = GameObject::Create("TokenTemplates", root);
    // The index is again the seat. Each template is inactive in its own right, so activating the
    // root below does not show it.
    for (int seat = 0; seat < 4; ++seat) board->tokenTemplates.emplace_back(MakeTemplate(templates, seat));

    // Must stay after all the wiring above; filling a list later would let the manager wake
    // without it.
    root->SetActive(true);
    return board;
}

}  // namespace Kelmir::Ludo::Gameplay
