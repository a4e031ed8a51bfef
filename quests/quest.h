// Quest: one quest slot of the quest panel. It holds one quest type, named by
// its quest key, and counts the machines' events of that key.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"

class QuestManager;

class Quest : public platform::ComponentOf<Quest> {
 public:
  QuestManager* questmanager = nullptr;
  platform::SceneObject* claim_button = nullptr;  // shown while finished and unclaimed
  bool questfinished = false;
  std::string current_quest;  // the quest key held
  int32_t needed = 1;
  int32_t current = 0;

  // Counts one event of `quest_type`; only a slot holding that key counts it,
  // and a finished slot counts nothing more.
  void QuestUpdate(const std::string& quest_type);
};
