/*
 * Compares the machine's big-win flag and the player's level with the values last seen, and starts
 * a message only when one has moved on.
 */
#include "ui/social_message_trigger.h"

#include "machine/machine_script.h"
#include "player/player_script.h"
#include "ui/social_script.h"

void SocialMessageTrigger::onActivate() {
  bigWin_ = machine && machine->newBigWinToShow;
  level_ = player ? player->shownLevel() : 0;
}

void SocialMessageTrigger::frameTick() {
  if (!social) return;
  const bool bigWin = machine && machine->newBigWinToShow;
  // Most frames there is no news: only the two looks are taken.
  if ((bigWin && !bigWin_) || (player && player->shownLevel() > level_)) {
    startMessages(bigWin);
    return;
  }
  bigWin_ = bigWin;
  if (player) level_ = player->shownLevel();
}

void SocialMessageTrigger::startMessages(bool bigWin) {
  // Only the change from false to true counts: a flag that stays raised starts no second "win".
  if (bigWin && !bigWin_) social->startMessage("win");
  bigWin_ = bigWin;
  if (player && player->shownLevel() > level_) social->startMessage("level");
  if (player) level_ = player->shownLevel();
}
