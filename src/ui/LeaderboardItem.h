// LeaderboardItem: one row of the result screen's finishing order: the place ("1st", "2nd", "3rd", "4th"...
// in the place's colour), the character's rank icon and name, the experience that place gives, and a highlight
// on the player's row.
//
//   row.DoInitialize(4);              "4th" in white; name and experience empty, icon hidden (nobody yet)
//   row.PlaceRanker(character, 25);   "25", the character's display name and rank icon
//
// Places 1, 2 and 3 read yellow, cyan and red; every other place white. A rank without a record or an icon
// hides the icon. Main thread only.
#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quorble {

class BaseCharacter;

class LeaderboardItem final : public qb::Component {
    QB_COMPONENT(LeaderboardItem)
public:
    // The colours of the first three places.
    static inline const qb::Color FirstColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static inline const qb::Color SecondColor{0.0f, 1.0f, 1.0f, 1.0f};
    static inline const qb::Color ThirdColor{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const qb::Color OtherColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Template-set references.
    qb::Ref<qb::Text> rankText;
    qb::Ref<qb::Text> nameText;
    qb::Ref<qb::Text> expText;
    qb::Ref<qb::GameObject> expIcon;
    qb::Ref<qb::Image> rankIcon;
    qb::Ref<qb::GameObject> highlightPlayerObject;

    // An empty row for a place (1 wins).
    void DoInitialize(int rank);
    // Fills the row with a character and the experience of the row's place.
    void PlaceRanker(const BaseCharacter& ranker, int exp);
    // The world position of the experience icon (screen pixels under a canvas); the row's own without one.
    qb::Vector3 ExpIconPosition() const;

    // "1st", "2nd", "3rd", then "{0}th"; and the colour of a place.
    static std::string PlaceText(int rank);
    static qb::Color PlaceColor(int rank);

private:
    void SetRank(int rank);
};

}  // namespace quorble
