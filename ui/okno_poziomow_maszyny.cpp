/*
 * Compares the player's level with each button's requirement when the window opens, and sets the
 * button, its reason and its padlock to match.
 */
#include "ui/okno_poziomow_maszyny.h"

#include <cassert>

#include "player/player_script.h"
#include "ui/words.h"

std::string reachLevel(int64_t level) { return words::text("level.reach", {{"level", words::count(level)}}); }

void OknoPoziomowMaszyny::onActivate() {
  // Both lists are indexed by the button's position below.
  assert(requiredLv.size() >= GoToMachine.size() && padlock.size() >= GoToMachine.size() &&
         "a level window needs a required level and a padlock per button");
  const int64_t level = playerscript ? int64_t(playerscript->level) : 0;
  for (std::size_t i = 0; i < GoToMachine.size(); ++i) {
    // Reaching the level is enough: 10 against a required 10 unlocks.
    const bool locked = level < int64_t(requiredLv[i]);
    if (GoToMachine[i]) {
      GoToMachine[i]->interactable = !locked;
      GoToMachine[i]->setUnavailable(locked ? reachLevel(requiredLv[i]) : std::string());
    }
    if (padlock[i]) padlock[i]->setActive(locked);
  }
}
