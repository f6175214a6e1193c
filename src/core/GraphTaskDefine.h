// GraphTaskDefine: the names the characters' behaviour-graph tasks share.
#pragma once

namespace quorble {

class GraphTaskDefine {
public:
    // The category the game's condition and action tasks are listed under.
    static constexpr const char* GraphTaskCategory = "Quorble.io";
    // Blackboard variables: a character's animator, the player controller and the NPC controller.
    static constexpr const char* ANIMATOR = "Animator";
    static constexpr const char* PLAYER_CTR = "PlayerCtr";
    static constexpr const char* ENEMY_CTR = "EnemyCtr";
};

}  // namespace quorble
