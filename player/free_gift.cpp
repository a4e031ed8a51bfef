/*
 * Times a recurring cash gift and converts its last collection time to and from JSON. restore
 * turns the saved wall-clock time into a deadline on the steady clock, which secondsLeft then
 * counts down. Collect pays only when that wait is over and saving works, then starts the next
 * interval.
 */
#include "player/free_gift.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/app_services.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "player/side_file_json.h"
#include "audio/audio_manager.h"

std::string giftToJson(int64_t lastCollected) {
  nlohmann::ordered_json j;
  j["lastCollected"] = lastCollected;
  return j.dump(2) + "\n";
}

bool giftFromJson(const std::string& text, int64_t& lastCollected, std::string& error) {
  const std::optional<nlohmann::json> root = sideFileObject(text, error);
  if (!root) return false;
  auto it = root->find("lastCollected");
  if (it == root->end()) {
    error = "lastCollected: is missing";
    return false;
  }
  // An unsigned number too large for int64_t converts to a negative one, so the same test refuses
  // it.
  if (!it->is_number_integer() || it->get<int64_t>() < 0) {
    error = "lastCollected: must be a whole number of seconds since 1970, 0 or more";
    return false;
  }
  lastCollected = it->get<int64_t>();
  return true;
}

void FreeGift::restore(std::optional<int64_t> lastCollected) {
  last_ = lastCollected;
  dueAt_.reset();
  if (!last_) return;
  // The wait left, from the wall clock now, never more than one interval
  // (a clock earlier than the collection waits one interval from now).
  const int64_t now = scene().app().wallSeconds();
  // With an interval of 14400, a collection 3600 seconds ago leaves 10800 to wait.
  const int64_t since = now < *last_ ? 0 : now - *last_;
  if (since >= intervalSeconds) return;
  dueAt_ = scene().app().steadySeconds() + double(intervalSeconds - since);
}

int64_t FreeGift::secondsLeft() {
  if (!dueAt_) return 0;
  const double left = *dueAt_ - scene().app().steadySeconds();
  // Clearing the deadline makes later calls return 0 without asking the clock.
  if (left <= 0) {
    dueAt_.reset();
    return 0;
  }
  // Rounded up, so 0.2 seconds left reads as 1 and ready() stays false until the deadline.
  return std::min<int64_t>(intervalSeconds, int64_t(std::ceil(left)));
}

std::string FreeGift::refusal() const {
  if (player && player->lastSaveFailed())
    return "The game cannot save (" + player->saveFailure + "): the gift waits until it can";
  return {};
}

uint64_t FreeGift::amountNow() const { return amount * (player ? std::max<uint64_t>(player->level, 1) : 1); }

uint64_t FreeGift::Collect() {
  if (!player || !ready() || !refusal().empty()) return 0;
  const uint64_t paid = amountNow();
  // Both times are set before Pay, so the new collection time is in place when the cash is
  // written.
  last_ = scene().app().wallSeconds();
  dueAt_ = scene().app().steadySeconds() + double(intervalSeconds);
  // The cash and the time of the collection go to the disk in one write.
  player->Pay(object(), paid);
  if (audiomanager) audiomanager->Play("Piano Cheer 1");
  if (onCollected) onCollected(paid);
  return paid;
}
