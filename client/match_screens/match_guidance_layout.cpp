// Layout of the match's guidance.
#include "client/match_screens/match_guidance_layout.h"

#include "client/match_screens/match_layout_parts.h"
#include "client/style/style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::TextAnchor;
using Engine::UiFactory;
namespace Palette = Style::Palette;

// Builds a canvas of its own with the prompt pill and the tip card, and hands both to the
// MatchGuidance component on it. Both start inactive with empty labels, since the component fills
// in the text and shows them as match events arrive.
MatchGuidance* BuildMatchGuidance() {
    auto* canvas = UiFactory::CreateCanvas("GuidanceCanvas", 12);
    auto* guidance = canvas->AddComponent<MatchGuidance>();

    auto* prompt = Layout::Card(canvas, "TurnPrompt", Palette::PrimaryDark.WithAlpha(0.9f), 32);
    prompt->rectTransform()->Place({0.5f, 0.5f}, {0, -326}, {460, 56});
    auto* promptText = Layout::Label(prompt->gameObject(), "Text", "", Style::TextSize::Body, Palette::Gold,
                                     TextAnchor::MiddleCenter, true);
    promptText->rectTransform()->Stretch(16, 0, 16, 0);
    prompt->gameObject()->SetActive(false);

    auto* tip = Layout::Card(canvas, "MatchTip", Palette::Card.WithAlpha(0.96f), Style::Metrics::CardRadius);
    // Placed 556 units from the prompt vertically, more than either height, so both can show at
    // once.
    tip->rectTransform()->Place({0.5f, 0.5f}, {0, 230}, {640, 120});
    auto* tipText = Layout::Label(tip->gameObject(), "Text", "", Style::TextSize::Small, Palette::TextOnCard,
                                  TextAnchor::MiddleCenter);
    tipText->rectTransform()->Stretch(20, 8, 20, 8);
    tip->gameObject()->SetActive(false);

    // Assigned after the component was added, which works because OnEnable only registers the
    // listener and uses none of these.
    guidance->prompt = prompt->gameObject();
    guidance->promptText = promptText;
    guidance->tip = tip->gameObject();
    guidance->tipText = tipText;
    return guidance;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
