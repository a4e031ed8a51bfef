/*
 * Watches the player's level and queues the machines a climb has opened, then shows their cards
 * one window at a time. frameTick fills the queue and calls showNext, which sets showing_; that
 * holds back the rest until Close resets it. Play goes through Close too, unless the cash falls
 * short.
 */
#include "ui/machine_unlock.h"

#include "platform/scene.h"
#include "player/player_script.h"
#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"
#include "ui/words.h"

void MachineUnlock::onFirstEnable() {
  seenLevel_ = player ? player->level : 0;
  if (window) window->setActive(false);
}

void MachineUnlock::frameTick() {
  if (!player) return;
  const bool levelWindow = player->newLevelToShow ||
                           (player->new_level_window && player->new_level_window->activeInHierarchy());
  if (player->level != seenLevel_) {
    // A level earned in play comes with its new-level window; a level set
    // from outside (a loaded save, a replay's starting wallet) opens nothing.
    if (player->level > seenLevel_ && levelWindow) {
      const int32_t played = screenPlayed ? screenPlayed() : -1;
      // The old level is excluded and the new one included: a climb from 2 to 7 queues machines
      // unlocking at 3 and at 7, but not one at 2.
      for (std::size_t i = 0; i < machines.size(); ++i)
        if (machines[i].unlockLevel > seenLevel_ && machines[i].unlockLevel <= player->level &&
            machines[i].screen != played)
          due_.push_back(int32_t(i));
    }
    // Followed on a drop or an outside change too, so the next climb is measured from there.
    seenLevel_ = player->level;
  }
  if (showing_ >= 0 || due_.empty()) return;
  // After the new level has been shown and claimed.
  if (!levelWindow) showNext();
}

void MachineUnlock::showNext() {
  showing_ = due_.front();
  due_.pop_front();
  for (std::size_t i = 0; i < machines.size(); ++i)
    if (machines[i].card) machines[i].card->setActive(int32_t(i) == showing_);
  if (window) window->setActive(true);
  if (pop) object().startSequence(pop->UIPopUp());
  if (audiomanager) audiomanager->Play("Piano Cheer 2");
}

void MachineUnlock::Play() {
  // Kept because Close resets showing_ before the screen is opened.
  const int32_t shown = showing_;
  if (shown >= 0 && player) {
    const uint64_t lowest = machines[std::size_t(shown)].lowestStake;
    if (player->cash < lowest) {
      if (need) {
        need->setText(words::text("unlock.need", {{"stake", words::amount(lowest)}, {"cash", words::amount(player->cash)}}));
        need->object().setActive(true);
      }
      if (audiomanager) audiomanager->Play("Click");
      return;
    }
  }
  Close();
  if (shown >= 0 && openScreen) openScreen(machines[std::size_t(shown)].screen);
}

void MachineUnlock::Close() {
  showing_ = -1;
  if (need) need->object().setActive(false);
  if (window) window->setActive(false);
}
