// QuestManager: owns the three quest slots of the quest panel. The machines
// send their quest keys to every slot of `quest`, in array order.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "quests/quest.h"

class QuestManager : public platform::ComponentOf<QuestManager> {
 public:
  std::vector<Quest*> quest;  // the slots, set up with the scene

  // Sends a quest key to every slot, in order.
  void Send(const std::string& key) {
    for (Quest* q : quest)
      if (q) q->QuestUpdate(key);
  }
};
