#include "quests/quest.h"

void Quest::QuestUpdate(const std::string& quest_type) {
  if (quest_type != current_quest || questfinished) return;
  ++current;
  if (current >= needed) {
    current = needed;
    questfinished = true;
    if (claim_button) claim_button->setActive(true);
  }
}
