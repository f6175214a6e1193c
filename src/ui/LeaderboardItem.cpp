// LeaderboardItem: a finishing-order row's texts, colours, icon and highlight.
#include "ui/LeaderboardItem.h"

#include "data/DataTableManager.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/PlayerControl.h"
#include "platform/base/Format.h"
#include "ui/PopupLayouts.h"

namespace quorble {
namespace {

// Fills a result row in two passes: DoInitialize writes the place and clears what depends on a
// character, then PlaceRanker fills that in for whoever took the place. PlaceRanker leaves the
// place text and colour alone, so DoInitialize has to run first. Each widget is checked
// separately, so a row lacking one still fills the rest.
void SetActive(const qb::Ref<qb::GameObject>& object, bool active) {
    if (qb::GameObject* go = object.Get()) go->SetActive(active);
}

void SetIconActive(const qb::Ref<qb::Image>& icon, bool active) {
    if (qb::Image* image = icon.Get()) image->gameObject().SetActive(active);
}

}  // namespace

std::string LeaderboardItem::PlaceText(int rank) {
    switch (rank) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return qb::Format("{0}th", rank);
    }
}

qb::Color LeaderboardItem::PlaceColor(int rank) {
    switch (rank) {
        case 1: return FirstColor;
        case 2: return SecondColor;
        case 3: return ThirdColor;
        default: return OtherColor;
    }
}

void LeaderboardItem::DoInitialize(int rank) {
    SetRank(rank);
    if (qb::Text* text = nameText.Get()) text->SetText("");
    if (qb::Text* text = expText.Get()) text->SetText("");
    SetIconActive(rankIcon, false);
    SetActive(highlightPlayerObject, false);
}

void LeaderboardItem::SetRank(int rank) {
    qb::Text* text = rankText.Get();
    if (!text) return;
    text->SetText(PlaceText(rank));
    text->SetColor(PlaceColor(rank));
}

void LeaderboardItem::PlaceRanker(const BaseCharacter& ranker, int exp) {
    if (qb::Text* text = expText.Get()) text->SetText(qb::Format("{0}", exp));
    if (qb::Text* text = nameText.Get()) text->SetText(ranker.Name());
    // Rank() picks the rank record for the icon; it is not the place number passed to
    // DoInitialize.
    const RankData* record = DataTableManager::I()->RankConfig().GetRankByType(ranker.Rank());
    const qb::SpriteRef icon = record ? PopupLayouts::RankIcon(record->iconName) : qb::SpriteRef{};
    if (qb::Image* image = rankIcon.Get()) {
        // An empty icon is not assigned: the image keeps its previous sprite and is hidden by the
        // next line.
        if (!icon.IsEmpty()) image->SetSprite(icon);
        image->gameObject().SetActive(!icon.IsEmpty());
    }
    // The player's row is known by the character's runtime type, so the highlight also goes off
    // when the row is refilled with another character.
    SetActive(highlightPlayerObject, dynamic_cast<const PlayerControl*>(&ranker) != nullptr);
}

qb::Vector3 LeaderboardItem::ExpIconPosition() const {
    if (qb::GameObject* icon = expIcon.Get()) return icon->transform().Position();
    return transform().Position();
}

}  // namespace quorble
