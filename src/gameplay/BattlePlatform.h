// BattlePlatform: the match arena: its spawn points, its breakable parts and the breaking of one pattern.
//
// Set in the template (ArenaBuilder.h builds arenas from their content files):
//   spawnPointContainer      its direct children are the spawn points
//   breakablePartContainer   its direct children that carry a BattlePlatformPart are the parts
//   breakPatterns            texts of part indices joined by "-" ("4-9-2"); every index must name a part
//
//   co_await arena.DoInitialize();     the first call collects the two lists, gives each part its Index and
//                                      checks the patterns (an index outside the part list or repeated is
//                                      logged once, naming the arena); every call completes one frame later
//   arena.BeginBreak(delay, interval)  draws one pattern at random (none: nothing happens) and, after `delay`
//                                      game seconds, breaks its parts one at a time, one every `interval`
//                                      seconds; the pattern's last part never breaks, so a pattern of n parts
//                                      breaks n − 1 of them. A later call replaces the running breaking.
//   arena.SpawnPoints()                the spawn point objects, in child order (the list itself)
//   arena.BattlefieldParts()           the parts, in child order: a part's place here is its Index
//
// Pattern pieces that are not integers are skipped ("2-x--5" breaks part 2 and keeps 5); indices outside
// the part list are skipped, and a repeated index breaks its part once (its first place counts). Just before
// each part breaks, the map manager raises the path weights around it (MapManager::ModifyVertex). The
// breaking stops when the arena object is disabled or destroyed. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/BattlePlatformPart.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

class BattlePlatform : public qb::Component {
    QB_COMPONENT(BattlePlatform)
public:
    qb::Ref<qb::GameObject> spawnPointContainer;
    qb::Ref<qb::GameObject> breakablePartContainer;
    std::vector<std::string> breakPatterns;

    qb::Task<void> DoInitialize();
    void BeginBreak(float delay, float interval);

    const std::vector<qb::Ref<qb::GameObject>>& SpawnPoints() const { return spawnPoints; }
    const std::vector<qb::Ref<BattlePlatformPart>>& BattlefieldParts() const { return breakableParts; }
    // The lists have been collected.
    bool Awaken() const { return awaken; }

    // The part indices a pattern text names, in order: pieces that are not integers skipped ("+3" and " 3 "
    // read as 3). `problems` (optional) receives a line for each index outside 0 .. partCount − 1 and each
    // repeat; both are left out of the result.
    static std::vector<int> ParsePattern(std::string_view pattern, int partCount,
                                         std::vector<std::string>* problems = nullptr);

private:
    static qb::Task<void> BreakRoutine(std::vector<qb::Ref<BattlePlatformPart>> parts, float delay, float interval);

    bool awaken = false;
    std::vector<qb::Ref<qb::GameObject>> spawnPoints;
    std::vector<qb::Ref<BattlePlatformPart>> breakableParts;
    qb::RoutineHandle breakRoutine;
};

}  // namespace quorble
