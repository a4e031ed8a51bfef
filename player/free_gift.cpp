/*
 * Pays a cash gift scaled by level once an interval of wall-clock time has passed, and remembers
 * the last payment in a small JSON file. onFirstEnable reads that file into last_, where no value
 * means no wait. Collect asks ready, which runs secondsLeft, then stamps last_, saves it and
 * starts the payout.
 */
#include "player/free_gift.h"


#include <nlohmann/json.hpp>

#include "platform/app_services.h"
#include "platform/bounded_read.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "player/side_file_json.h"
#include "audio/audio_manager.h"

namespace {
// The file holds one number; anything much larger is not a gift file.
constexpr std::uintmax_t kMaxFileBytes = 4096;
}  // namespace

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
  // The type is tested first because get on a string would throw. An unsigned number past the
  // signed range turns negative when read, so 18446744073709551615 becomes -1 and is refused too.
  if (!it->is_number_integer() || it->get<int64_t>() < 0) {
    error = "lastCollected: must be a whole number of seconds since 1970, 0 or more";
    return false;
  }
  lastCollected = it->get<int64_t>();
  return true;
}

void FreeGift::onFirstEnable() { load(); }

void FreeGift::load() {
  platform::AppServices& app = scene().app();
  const std::string path = app.persistentDataPath() + kFileName;
  if (!app.fileExists(path)) return;  // a new player: the first gift is ready
  const platform::BoundedRead file = platform::readAtMost(path, kMaxFileBytes);
  std::string why = platform::whyNotRead(file, kMaxFileBytes);
  int64_t t = 0;
  if (file.read() && giftFromJson(file.text, t, why)) {
    last_ = t;
    return;
  }
  app.setAsideDamaged("gift", path, why, "the gift starts afresh");
}

bool FreeGift::save() {
  platform::AppServices& app = scene().app();
  // last_ must hold a value here; Collect sets it just before calling.
  std::string text = giftToJson(*last_);
  std::string why =
      app.writeFileAtomic(app.persistentDataPath() + kFileName, std::vector<unsigned char>(text.begin(), text.end()));
  if (!why.empty()) app.log("gift: not saved: " + why);
  return why.empty();
}

int64_t FreeGift::secondsLeft() {
  if (!last_) return 0;
  const int64_t now = scene().app().wallSeconds();
  // A clock put back before the last collection: the wait counts from now,
  // so it never grows past one interval and nothing is paid twice.
  if (now < *last_) last_ = now;
  // last_ is at most the current time by now. With an interval of 14400, a last gift at 1000 and
  // the clock at 5000, due is 15400 and 10400 seconds remain.
  const int64_t due = *last_ + intervalSeconds;
  return now >= due ? 0 : due - now;
}

uint64_t FreeGift::amountNow() const { return amount * (player ? std::max<uint64_t>(player->level, 1) : 1); }

uint64_t FreeGift::Collect() {
  if (!player || !ready()) return 0;
  // Read once before the payout starts, so the sequence, the callback and the return value carry
  // the same sum.
  const uint64_t paid = amountNow();
  last_ = scene().app().wallSeconds();
  save();
  object().startSequence(player->BalanceUpdate(paid));
  if (audiomanager) audiomanager->Play("Piano Cheer 1");
  if (onCollected) onCollected(paid);
  return paid;
}
