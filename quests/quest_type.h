// QuestType: one entry of the quest catalogue. The quest key names the type
// and is also its title; the machines send these keys when their events
// happen. The catalogue itself is designer data (data/game.json "quests").
#pragma once

#include <cstdint>
#include <string>

struct QuestType {
  std::string key;          // the quest key, also the title: "Lemon tree!"
  std::string description;  // shown under the title
  int32_t needed = 1;       // events that finish the quest
  float minutes = 1;        // the time limit
  int64_t reward = 0;       // base reward, paid times the player's level
};
