#include "app/game/game_session.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/game/game_data.h"
#include "app/game/game_log.h"
#include "app/game/game_scene.h"
#include "app/game/json_line.h"
#include "machine/maths/spin_rules.h"
#include "platform/app_services.h"
#include "platform/bounded_read.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "player/side_file_json.h"
#include "quests/quest_manager.h"
#include "ui/scene_script.h"

using nlohmann::json;

namespace {

struct BadField {
  std::string message;
};

const json& field(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw BadField{where + key + ": is missing"};
  return *it;
}

int64_t whole(const json& obj, const char* key, const std::string& where, int64_t low, int64_t high) {
  const json& v = field(obj, key, where);
  if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high)
    throw BadField{where + key + ": must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high)};
  return v.get<int64_t>();
}

uint64_t amount(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  if (!v.is_number_unsigned()) throw BadField{where + key + ": must be a whole number of 0 or more"};
  return v.get<uint64_t>();
}

bool flag(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  if (!v.is_boolean()) throw BadField{where + key + ": must be true or false"};
  return v.get<bool>();
}

std::string name(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64)
    throw BadField{where + key + ": must be a name of 1 to 64 characters"};
  return v.get<std::string>();
}

// A name as a field path shows it: printable, without the characters that
// would make the message two lines.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c < 0x20 || c == 0x7f ? '?' : char(c);
  return out;
}

MachineSession machineFrom(const json& m, const std::string& where) {
  if (!m.is_object()) throw BadField{where.substr(0, where.size() - 1) + ": must be an object"};
  MachineSession s;
  s.carried.freeSpins = int32_t(whole(m, "freeSpins", where, 0, slotmaths::kFreeSpinsAwarded));
  s.carried.bonusCount = int32_t(whole(m, "bonusMeter", where, 0, slotmaths::kBonusSymbolsForFreeSpins - 1));
  const json& mults = field(m, "multipliers", where);
  if (!mults.is_array()) throw BadField{where + "multipliers: must be a list of factors"};
  if (mults.size() > s.carried.pendingFactors.size())
    throw BadField{where + "multipliers: a machine has at most " + std::to_string(s.carried.pendingFactors.size())};
  std::size_t n = 0;
  for (const json& f : mults) {
    if (!f.is_number_integer() || f.get<int64_t>() < slotmaths::kMinMultiplierFactor || f.get<int64_t>() > slotmaths::kMaxMultiplierFactor)
      throw BadField{where + "multipliers: each must be a factor from " + std::to_string(slotmaths::kMinMultiplierFactor) + " to " +
                     std::to_string(slotmaths::kMaxMultiplierFactor)};
    const int32_t factor = int32_t(f.get<int64_t>());
    if (std::find(s.carried.pendingFactors.begin(), s.carried.pendingFactors.end(), factor) !=
        s.carried.pendingFactors.end())
      throw BadField{where + "multipliers: a factor stands twice"};
    s.carried.pendingFactors[n++] = factor;
  }
  s.level = int32_t(whole(m, "level", where, 1, 3));
  s.stake = amount(m, "stake", where);
  return s;
}

}  // namespace

std::string sessionToJson(const SessionValues& v) {
  nlohmann::ordered_json j;
  j["screen"] = v.screen;
  nlohmann::ordered_json machines = nlohmann::ordered_json::object();
  for (const auto& [machineName, m] : v.machines) {
    nlohmann::ordered_json mults = nlohmann::ordered_json::array();
    for (int32_t f : m.carried.pendingFactors)
      if (f != 0) mults.push_back(f);
    machines[machineName] = {{"freeSpins", m.carried.freeSpins},
                             {"bonusMeter", m.carried.bonusCount},
                             {"multipliers", mults},
                             {"level", m.level},
                             {"stake", m.stake}};
  }
  j["machines"] = machines;
  if (v.spin)
    j["spinUnderWay"] = {{"machine", v.spin->machine},
                         {"stake", v.spin->stake},
                         {"free", v.spin->free},
                         {"cash", v.spin->cash}};
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<SessionValues> sessionFromJson(const std::string& text, std::string& error) {
  const std::optional<json> object = sideFileObject(text, error);
  if (!object) return std::nullopt;
  const json& root = *object;
  try {
    SessionValues v;
    if (root.contains("screen")) {
      const json& s = root["screen"];
      if (!s.is_string() || s.get<std::string>().size() > 64)
        throw BadField{"screen: must be a screen's name"};
      v.screen = s.get<std::string>();
    }
    if (root.contains("machines")) {
      const json& ms = root["machines"];
      if (!ms.is_object()) throw BadField{"machines: must be an object of machines by name"};
      if (ms.size() > 256) throw BadField{"machines: more than 256 machines"};
      for (const auto& [machineName, m] : ms.items()) {
        if (machineName.empty() || machineName.size() > 64)
          throw BadField{"machines: a machine's name must have 1 to 64 characters"};
        v.machines[machineName] = machineFrom(m, "machines." + shown(machineName) + ".");
      }
    }
    if (root.contains("spinUnderWay")) {
      const json& s = root["spinUnderWay"];
      if (!s.is_object()) throw BadField{"spinUnderWay: must be an object"};
      SpinUnderWay spin;
      spin.machine = name(s, "machine", "spinUnderWay.");
      spin.stake = amount(s, "stake", "spinUnderWay.");
      spin.free = flag(s, "free", "spinUnderWay.");
      spin.cash = amount(s, "cash", "spinUnderWay.");
      if (spin.free && spin.stake != 0) throw BadField{"spinUnderWay.stake: a free spin takes no stake"};
      v.spin = spin;
    }
    return v;
  } catch (const BadField& e) {
    error = e.message;
    return std::nullopt;
  }
}

namespace {

// Reads the file's text; false with the reason when it cannot.
bool readText(const std::string& path, std::string& text, std::string& why) {
  platform::BoundedRead file = platform::readAtMost(path, GameSession::kMaxFileBytes);
  why = platform::whyNotRead(file, GameSession::kMaxFileBytes);
  text = std::move(file.text);
  return file.read();
}

}  // namespace

std::string GameSession::lastScreen(platform::AppServices& app, const GameData& data) {
  std::string text, why;
  const std::string path = app.persistentDataPath() + kFileName;
  if (!app.fileExists(path) || !readText(path, text, why)) return {};
  std::optional<SessionValues> v = sessionFromJson(text, why);
  if (!v) return {};
  if (v->screen == "menu" || data.machine(v->screen)) return v->screen;
  return {};
}

void GameSession::onFirstEnable() {
  platform::AppServices& app = scene().app();
  const std::string path = app.persistentDataPath() + kFileName;
  std::string text, why;
  std::optional<SessionValues> loaded;
  if (app.fileExists(path) || std::filesystem::is_symlink(path)) {
    if (readText(path, text, why)) loaded = sessionFromJson(text, why);
    if (!loaded) {
      app.setAsideDamaged("session", path, why, "the machines start afresh");
    } else {
      written_ = text;
    }
  }
  if (loaded) values_ = *loaded;
  for (MachineScript* m : machines) {
    auto it = values_.machines.find(m->machine_name);
    if (it == values_.machines.end()) continue;
    if (!m->restoreStake(it->second.level, it->second.stake))
      app.log("session: machine " + m->machine_name + ": stake " + std::to_string(it->second.stake) +
              " is not on the ladder of machine level " + std::to_string(it->second.level) +
              "; the machine keeps its first stake");
    m->restoreCarried(it->second.carried);
  }
  if (values_.spin) settleSpinLeft(*values_.spin);
  for (MachineScript* m : machines) m->setKeeper(this);
  if (player) player->onSaveHandedOver = [this] { walletSaved(); };
}

void GameSession::settleSpinLeft(const SpinUnderWay& spin) {
  MachineScript* machine = nullptr;
  for (MachineScript* m : machines)
    if (m->machine_name == spin.machine) machine = m;
  // The save file holds the cash of the time the spin ran, stake included,
  // unless the paid spin's save was written before the crash.
  const bool paid = player && player->savedCash() && *player->savedCash() != spin.cash;
  std::string what;
  if (paid) {
    // Its win is in the save; the free spin it used is counted off.
    if (spin.free && machine) {
      CarriedState c = machine->carriedState();
      if (c.freeSpins > 0) --c.freeSpins;
      machine->restoreCarried(c);
    }
    what = "was paid before the game ended; nothing is given back";
  } else {
    what = spin.free ? "never finished: its free spin is given back"
                     : "never finished: its stake of " + std::to_string(spin.stake) + " is back in the cash";
  }
  scene().app().log("session: a spin on " + spin.machine + " " + what);
  if (log) {
    JsonLine j;
    j["spin_cut_short"] = {{"machine", spin.machine},
                           {"stake", spin.stake},
                           {"free", spin.free},
                           {"given_back", !paid},
                           {"cash", player ? player->cash : 0}};
    log->write(jsonLineText(j));
  }
  values_.spin.reset();
  takeMachines();
  write();
}

std::string GameSession::currentScreen() const {
  if (!navigation) return values_.screen;
  const int32_t n = navigation->last_scene_number;
  if (n == 0) return "menu";
  if (n >= 1 && std::size_t(n) <= machines.size()) return machines[std::size_t(n) - 1]->machine_name;
  return kMenuScreen;
}

void GameSession::takeMachines() {
  for (MachineScript* m : machines) {
    MachineSession& s = values_.machines[m->machine_name];
    s.carried = m == spinning_ ? beforeSpin_ : m->carriedState();
    s.level = m->getPoziomMaszyny();
    s.stake = m->getStake();
  }
}

bool GameSession::write() {
  std::string text = sessionToJson(values_);
  if (text == written_) return true;
  platform::AppServices& app = scene().app();
  std::string path = app.persistentDataPath() + kFileName;
  std::string why = app.writeFileAtomic(path, std::vector<unsigned char>(text.begin(), text.end()));
  if (!why.empty()) {
    if (why != failure_) app.log("session: not saved: " + why);
    failure_ = why;
    return false;
  }
  if (!failure_.empty()) app.log("session: saved again to " + path);
  failure_.clear();
  written_ = std::move(text);
  return true;
}

bool GameSession::Save() {
  if (paidAwaitingSave_) {
    // A wallet with nothing new to save already handed over the paid cash.
    if (player) player->SaveIfChanged();
    paidAwaitingSave_ = false;
    values_.spin.reset();
  }
  takeMachines();
  values_.screen = currentScreen();
  return write();
}

void GameSession::spinTaken(MachineScript& machine, uint64_t stake, bool free) {
  if (!player) return;
  player->stakeInFlight = stake;
  // Until it is paid the file keeps the machine as it was before the spin.
  spinning_ = &machine;
  beforeSpin_ = machine.carriedState();
  // The stake is safe without the record (the save counts it as the
  // player's until the spin is paid); the record tells the next start what
  // happened. A disk far behind the game (spins played faster than it
  // writes, as a headless run plays them) would only fall further behind:
  // then the spin goes unrecorded.
  if (scene().app().pendingWrites() >= kDiskBehind) {
    values_.spin.reset();
    return;
  }
  paidAwaitingSave_ = false;  // this record takes the place of the last one
  const uint64_t held = PlayerScript::saturatingAdd(player->cash, stake);
  // The record names the cash the save file holds while the spin runs: a
  // credit still counting up (or the spin before, paid and not yet saved)
  // is written first, so that it is that cash.
  if (player->savedCash() != held) player->SaveIfChanged();
  values_.spin = SpinUnderWay{machine.machine_name, stake, free, held};
  // The spinning machine's entry keeps its state from before the spin (free
  // spins are counted off only once the reels run).
  takeMachines();
  values_.screen = currentScreen();
  write();
}

void GameSession::spinPaid(MachineScript&) {
  if (!player) return;
  // The paid cash reaches the save file before the spin leaves this one: the
  // wallet's next save (its count-up's, its experience's, the next spin's)
  // is followed by this file without the spin. Until then a crash leaves
  // the spin undone: the stake in the cash and the machine as before it.
  player->stakeInFlight = 0;
  spinning_ = nullptr;
  paidAwaitingSave_ = true;
}

void GameSession::walletSaved() {
  if (!paidAwaitingSave_) return;
  paidAwaitingSave_ = false;
  values_.spin.reset();
  takeMachines();
  write();
}

void finishBeforeQuit(GameScene& game) {
  {
    // Everything paid on the way out goes as one save, with its lines.
    PlayerScript::SaveHold hold(game.player);
    for (MachineScript* m : game.machines) m->FinishSpinNow();
    if (game.player) {
      const uint32_t level = game.player->level;
      if (uint64_t reward = game.player->PayWaitingLevelReward(); reward != 0 && game.log) {
        JsonLine j;
        j["level_up"] = {{"level", level}, {"reward", reward}};
        j["paid_at_quit"] = true;
        game.log->write(jsonLineText(j));
      }
    }
    if (game.quests) game.quests->PayFinishedRewards();
  }
  if (game.player) game.player->SaveIfChanged();
  if (game.session) game.session->Save();
}
