/*
 * Turns the JSON text of the game's data file into a GameData, or into one line that names the
 * field at fault. A file is read up to a size cap, parsed as JSON, then walked by a chain of
 * checking readers; the first check that fails throws a DataError, which parseChecked turns into
 * the error text. The order of the walk matters: symbols come before machines, and machines before
 * quest kinds and the menu, because the later checks look names up in what the earlier ones
 * stored. The rest looks up machines and their pictures in a finished GameData and finds the
 * folder the data file lives in.
 */
#include "app/game/game_data.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game/game_scene.h"
#include "platform/bounded_read.h"

using nlohmann::json;

namespace {

// Thrown inside the parser only; turned into the one-line error.
struct DataError {
  // Complete as it stands, field path first, as in "wallet.level: must be at least 1";
  // parseChecked copies it out unchanged.
  std::string message;
};

// Does not return, so the code after a failed check may rely on the condition without an else
// branch.
[[noreturn]] void fail(const std::string& field, const std::string& what) { throw DataError{field + ": " + what}; }

// `field` is the path of `obj` itself and is empty for the root, so a missing "cash" in the wallet
// reads "wallet.cash: is missing" and a missing wallet reads "wallet: is missing". The result
// refers into the parsed tree and is valid only while that tree lives.
const json& member(const json& obj, const std::string& key, const std::string& field) {
  if (!obj.is_object()) fail(field, "must be an object");
  auto it = obj.find(key);
  if (it == obj.end()) fail(field.empty() ? key : field + "." + key, "is missing");
  return *it;
}

// Joins paths the way member does, so a wrong value and a missing one are reported under the same
// name.
std::string path(const std::string& field, const std::string& key) { return field.empty() ? key : field + "." + key; }

// The range is tested on the double, before the narrowing. Both bounds are floats, so rounding an
// accepted value to float cannot carry it past either of them.
float number(const json& obj, const std::string& key, const std::string& field, float lo, float hi) {
  const json& v = member(obj, key, field);
  if (!v.is_number()) fail(path(field, key), "must be a number");
  double d = v.get<double>();
  // NaN makes both comparisons false, so the finite test has to stand beside them.
  if (!std::isfinite(d) || d < lo || d > hi) {
    std::ostringstream os;
    os << "must be between " << lo << " and " << hi << " (is " << d << ")";
    fail(path(field, key), os.str());
  }
  return float(d);
}

// Goes by how the number is written, not by its value: the JSON reader stores 2.0 and 1e3 as
// floating point, so both are refused here. The limit `hi` is inclusive, and callers choose it to
// fit the narrower type they cast the result to.
uint64_t whole(const json& obj, const std::string& key, const std::string& field, uint64_t hi) {
  const json& v = member(obj, key, field);
  // The sign is looked at only for values stored as signed. An unsigned value above INT64_MAX
  // would turn negative in the int64_t conversion and be refused, though the wallet accepts
  // numbers up to UINT64_MAX.
  if (!v.is_number_integer() || (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0))
    fail(path(field, key), "must be a whole number, 0 or more");
  uint64_t u = v.get<uint64_t>();
  if (u > hi) fail(path(field, key), "must be at most " + std::to_string(hi));
  return u;
}

// An empty string passes; callers that need some text test for it themselves.
std::string text(const json& obj, const std::string& key, const std::string& field) {
  const json& v = member(obj, key, field);
  if (!v.is_string()) fail(path(field, key), "must be a string");
  return v.get<std::string>();
}

// Returns -1 for a character that is no hex digit, which colour tests before it uses either half
// of a pair.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

platform::Color colour(const json& obj, const std::string& key, const std::string& field) {
  std::string s = text(obj, key, field);
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(path(field, key), "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
  // Alpha starts at 1, so the short "#rrggbb" form comes out opaque.
  float c[4] = {1, 1, 1, 1};
  // Each step takes the two digits after position i, which skips the '#', and i / 2 is the
  // channel. "#ff8000" runs with i = 0, 2, 4 and gives 255/255 = 1, 128/255 = about 0.5, and 0;
  // the nine-character form takes one more step, for alpha.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) fail(path(field, key), "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    c[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

// Serves both the symbols and the prize cards. A "glyph" wins when both kinds are given, and only
// a badge needs an "ink". contains is false for anything but an object, so a plain string here
// ends in the message that asks for a glyph or a badge.
platform::Picture symbolPicture(const std::string& name, const json& v, const std::string& field) {
  platform::PictureLook look;
  if (v.contains("glyph")) {
    look.kind = platform::PictureLook::Kind::Glyph;
    look.text = text(v, "glyph", field);
  } else if (v.contains("badge")) {
    look.kind = platform::PictureLook::Kind::Badge;
    look.text = text(v, "badge", field);
    look.ink = colour(v, "ink", field);
  } else {
    fail(field, "needs a \"glyph\" (an emoji) or a \"badge\" (a short text)");
  }
  if (look.text.empty()) fail(field, "has an empty picture text");
  look.fill = colour(v, "fill", field);
  look.corner = 0.18f;
  return platform::Picture(name, look);
}

// Both the required and the permitted keys of "sounds": parse asks for a volume for each name and
// refuses any other key. The match is exact, capitals and spaces included.
const char* const kSoundNames[] = {"Click",    "Woosh1",   "Woosh2",        "Spinning",      "Blob",         "Win Coins",
                                   "Bar Up",   "Bar Down", "Piano Cheer 1", "Piano Cheer 2", "Piano Cheer 3"};

// ---- the machine menu and the social panel ----

void levelList(const json& v, const std::string& field, std::vector<int32_t>& out) {
  // `out` has to come in empty, since the order check compares with its last element. parseMenu
  // passes a new map entry for each machine, and machine names are unique.
  if (!v.is_array() || v.size() != 3) fail(field, "must be a list of three player levels, one per machine level");
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::string f = field + "[" + std::to_string(i) + "]";
    // A number too large for int64_t turns negative in the conversion, so the lower bound refuses
    // it.
    if (!v[i].is_number_integer() || v[i].get<int64_t>() < 1 || v[i].get<int64_t>() > 100000)
      fail(f, "must be a player level from 1 to 100000");
    int32_t lv = int32_t(v[i].get<int64_t>());
    // Equal neighbours are allowed: 1, 5, 5 passes, while 1, 5, 4 fails at index 2.
    if (!out.empty() && lv < out.back()) fail(f, "must not be below the level before it");
    out.push_back(lv);
  }
}

// Runs after the machines are read and relies on there being at least one: with none, size() - 1
// would wrap round to a huge count.
void parseMenu(const json& root, GameData& d) {
  const json& menu = member(root, "menu", "");
  const json& unlock = member(menu, "unlockLevels", "menu");
  // The first icon is always open; each further machine's icon has its level.
  const std::size_t locked = d.machines.size() - 1;
  // With three machines the list must hold exactly two levels.
  if (!unlock.is_array() || unlock.size() != locked)
    fail("menu.unlockLevels", "must be a list of " + std::to_string(locked) +
                                  " player levels, one for each machine icon after the first");
  // Drops whatever the list held before, so that only the file's levels remain.
  d.menu.unlockLevels.clear();
  for (std::size_t i = 0; i < locked; ++i) {
    std::string f = "menu.unlockLevels[" + std::to_string(i) + "]";
    // The JSON reader stores a negative number as signed, so the type test alone refuses it. Level
    // 0 is allowed here, unlike in levelList.
    if (!unlock[i].is_number_unsigned() || unlock[i].get<uint64_t>() > 100000) fail(f, "must be a player level from 0 to 100000");
    d.menu.unlockLevels.push_back(uint32_t(unlock[i].get<uint64_t>()));
  }
  const json& levels = member(menu, "requiredLv", "menu");
  if (!levels.is_object()) fail("menu.requiredLv", "must be an object of machine names");
  // This loop makes sure every machine has its three levels, and the next one that no other name
  // is listed. Together they leave the keys of requiredLv equal to the set of machine names.
  for (const MachineData& m : d.machines)
    levelList(member(levels, m.machine_name, "menu.requiredLv"), "menu.requiredLv." + m.machine_name,
              d.menu.requiredLv[m.machine_name]);
  for (auto it = levels.begin(); it != levels.end(); ++it)
    if (!d.machine(it.key())) fail("menu.requiredLv." + it.key(), "is not a machine of the game");
}

void parseSocial(const json& root, GameData& d) {
  const json& social = member(root, "social", "");
  const json& entries = member(social, "entries", "social");
  if (!entries.is_array() || entries.size() != 3) fail("social.entries", "must be a list of three entries");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string f = "social.entries[" + std::to_string(i) + "]";
    // Braces evaluate from left to right, so an entry that lacks both fields is reported for its
    // name first.
    SocialData::Entry e{text(entries[i], "name", f), text(entries[i], "avatar", f)};
    if (e.name.empty()) fail(f + ".name", "must not be empty");
    if (e.avatar.empty()) fail(f + ".avatar", "must not be empty");
    d.social.entries.push_back(e);
  }
  const json& messages = member(social, "messages", "social");
  if (!messages.is_array() || messages.empty()) fail("social.messages", "must be a non-empty list of texts");
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // The type test must come first: get<std::string> on another type throws the library's own
    // exception, whose message does not carry the field path.
    if (!messages[i].is_string() || messages[i].get<std::string>().empty())
      fail("social.messages[" + std::to_string(i) + "]", "must be a text");
    d.social.messages.push_back(messages[i].get<std::string>());
  }
}

// ---- table sizes ----
// Every round of the game walks some table whole, so each table has a size
// past which a round would no longer take the time it was designed to take.

// A hand-out searches the catalogue by key, every slot every time.
constexpr std::size_t kMaxQuests = 100;
// Every symbol of a strip is a scene object on each of a machine's ten
// strips, moved and drawn on every frame; 512 is four times the shipped strips.
constexpr std::size_t kMaxStripSymbols = 512;
// The lottery reel lands at 5 units a second and may pass the whole reel
// (1.5 units a card) once more before the winning card comes round: at 16
// cards that is under five seconds, beside about three of the spin itself.
constexpr std::size_t kMaxLotteryCards = 16;
// The shop lays its offers out in two rows of three on one screen.
constexpr std::size_t kMaxShopOffers = 6;

// The quest catalogue. The hand-out pass draws a key that none of the three
// slots holds, so the catalogue needs at least four different keys.
std::vector<QuestType> questCatalogue(const json& list) {
  // Reads just the fields common to all quests. questKindFields fills in the rest later by index,
  // so the result must keep the order and length of the JSON list.
  if (!list.is_array() || list.size() < 4) fail("quests", "must be a list of at least 4 quests");
  // The message names the first entry past the limit, quests[100], rather than the list as a
  // whole.
  if (list.size() > kMaxQuests)
    fail("quests[" + std::to_string(kMaxQuests) + "]", "one quest too many: there are at most " + std::to_string(kMaxQuests));
  std::vector<QuestType> out;
  std::set<std::string> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string f = "quests[" + std::to_string(i) + "]";
    QuestType q;
    q.key = text(list[i], "key", f);
    if (q.key.empty()) fail(f + ".key", "must not be empty");
    // insert reports false when the key is already in the set, so the second of two equal keys is
    // the one named.
    if (!keys.insert(q.key).second) fail(f + ".key", "\"" + q.key + "\" appears twice");
    q.description = text(list[i], "description", f);
    // The cap of 1000000 makes the cast to int32_t lossless; the zero that whole lets through is
    // refused on the next line.
    q.needed = int32_t(whole(list[i], "needed", f, 1000000));
    if (q.needed < 1) fail(f + ".needed", "must be at least 1");
    q.minutes = number(list[i], "minutes", f, 0.5f, 1440);
    q.reward = int64_t(whole(list[i], "reward", f, 1000000000));
    out.push_back(std::move(q));
  }
  return out;
}

// ---- bonus games and the shop ----

// Caps that keep every sum of a draw and every chest's three prizes within
// the 32-bit numbers the games count in.
constexpr uint64_t kMaxPrizeAmount = 100000000;
constexpr uint64_t kMaxTotalWeight = 100000000;

// Tells prizeTable whether a game's draw can reach the sum of the weights or stays below it. It
// affects nothing but the check on the last prize's weight.
enum class Draw { UpToTotal, BelowTotal };

// `game` is at once the key under the root, the start of each error path and part of the pictures'
// names. Prizes keep the order of the file.
std::vector<Nagrody> prizeTable(const json& root, const std::string& game, std::size_t maxPrizes, bool chestsAllowed,
                                Draw draw) {
  const std::string f = game + ".prizes";
  const json& list = member(member(root, game, ""), "prizes", game);
  if (!list.is_array() || list.empty()) fail(f, "must be a non-empty list of prizes");
  // The chest table passes SIZE_MAX, so its length is bounded only through the weights: each is at
  // least 1 and their sum is capped.
  if (list.size() > maxPrizes)
    fail(f + "[" + std::to_string(maxPrizes) + "]", "one prize too many: there are at most " + std::to_string(maxPrizes));
  std::vector<Nagrody> out;
  uint64_t total = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string pf = f + "[" + std::to_string(i) + "]";
    const json& p = list[i];
    Nagrody n;
    // "chests" has two branches so that a table which may not hold them gives the reason instead
    // of listing the permitted kinds.
    std::string kind = text(p, "kind", pf);
    if (kind == "cash")
      n.Rodzaj = RodzajNagrody::Kredyty;
    else if (kind == "diamonds")
      n.Rodzaj = RodzajNagrody::Diamenty;
    else if (kind == "chests" && chestsAllowed)
      n.Rodzaj = RodzajNagrody::Skrzynki;
    else if (kind == "chests")
      fail(pf + ".kind", "a chest holds cash and diamonds, not chests");
    else
      fail(pf + ".kind", "must be \"cash\", \"diamonds\"" + std::string(chestsAllowed ? " or \"chests\"" : "") +
                             " (is \"" + kind + "\")");
    // An amount of 0 is accepted; a weight of 0 is not.
    n.Ilosc = int32_t(whole(p, "amount", pf, kMaxPrizeAmount));
    n.Szansa = int32_t(whole(p, "weight", pf, kMaxTotalWeight));
    if (n.Szansa <= 0) fail(pf + ".weight", "must be 1 or more");
    // Summed in 64 bits and tested after every prize, so the sum cannot overflow and the message
    // names the prize that crossed the limit. Weights of 60000000 and 50000000 make 110000000 and
    // fail at the second.
    total += uint64_t(n.Szansa);
    if (total > kMaxTotalWeight) fail(pf + ".weight", "brings the table's total weight above " + std::to_string(kMaxTotalWeight));
    n.sprite = symbolPicture(game + " prize " + std::to_string(i), member(p, "picture", pf), pf + ".picture");
    out.push_back(std::move(n));
  }
  // These draws never reach the total, so the last prize has one chance
  // less than its weight: with a weight of 1 its card could never come up.
  if (draw == Draw::BelowTotal && out.size() > 1 && out.back().Szansa == 1)
    fail(f + "[" + std::to_string(out.size() - 1) + "].weight",
         "the last prize needs a weight of 2 or more: the draw never reaches the table's total, so it could never be won");
  return out;
}

// The lottery reel wraps its cards at the bottom of the screen; with fewer
// than four cards (1.5 units each) it is too short ever to bring a card up
// to the pointer, and a spin would never land.
constexpr std::size_t kMinLotteryCards = 4;

// Offers keep the file's order. A quantity or price of 0 is accepted, and both caps fit int32_t,
// so the casts lose nothing.
std::vector<ShopOfferData> shopOffers(const json& root) {
  const json& list = member(member(root, "shop", ""), "offers", "shop");
  if (!list.is_array() || list.empty()) fail("shop.offers", "must be a non-empty list of offers");
  if (list.size() > kMaxShopOffers)
    fail("shop.offers[" + std::to_string(kMaxShopOffers) + "]",
         "one offer too many: the shop shows at most " + std::to_string(kMaxShopOffers));
  std::vector<ShopOfferData> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string of = "shop.offers[" + std::to_string(i) + "]";
    ShopOfferData o;
    o.kind = text(list[i], "kind", of);
    if (o.kind != "tickets" && o.kind != "chests" && o.kind != "diamonds")
      fail(of + ".kind", "must be \"tickets\", \"chests\" or \"diamonds\" (is \"" + o.kind + "\")");
    o.quantity = int32_t(whole(list[i], "quantity", of, kMaxPrizeAmount));
    o.price = int32_t(whole(list[i], "price", of, INT32_MAX));
    out.push_back(o);
  }
  return out;
}

// The minimum of four cards is tested here rather than in prizeTable because it applies to the
// lottery alone; the wheel and the chest need just one prize.
void parseBonusGames(const json& root, GameData& d) {
  d.lotteryPrizes = prizeTable(root, "lottery", kMaxLotteryCards, true, Draw::BelowTotal);
  if (d.lotteryPrizes.size() < kMinLotteryCards)
    fail("lottery.prizes", "needs at least " + std::to_string(kMinLotteryCards) +
                               " prizes: a shorter reel never brings a card up to the pointer");
  d.wheelPrizes = prizeTable(root, "wheel", 8, true, Draw::UpToTotal);
  // A chest may not hold further chests, hence the false.
  d.chestPrizes = prizeTable(root, "chest", SIZE_MAX, false, Draw::BelowTotal);
  d.shopOffers = shopOffers(root);
}

// ---- a machine's stake ladder and symbol roles ----

// Stakes up to a million million: at the largest pay (100000 stakes) each of
// the twenty lines still pays within the 64-bit numbers the wallet counts in.
constexpr uint64_t kMaxStake = 1000000000000ull;

// Yields one tier for each machine level, in the order of the list, so a list of any other length
// is refused before the array is filled.
slotmaths::StakeLadder stakeLadder(const json& list, const std::string& field) {
  if (!list.is_array() || list.size() != std::size_t(slotmaths::kMachineLevels))
    fail(field, "must be a list of " + std::to_string(slotmaths::kMachineLevels) +
                    " stake tiers, one per machine level, each {\"base\", \"step\", \"top\"}");
  slotmaths::StakeLadder ladder{};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string f = field + "[" + std::to_string(i) + "]";
    const uint64_t base = whole(list[i], "base", f, kMaxStake), step = whole(list[i], "step", f, kMaxStake),
                   top = whole(list[i], "top", f, kMaxStake);
    if (base < 1) fail(f + ".base", "must be at least 1: a spin always takes a stake");
    // Must stand before the remainder below, which would divide by zero with a step of 0.
    if (step < 1) fail(f + ".step", "must be at least 1");
    // Must also come first: the numbers are unsigned, so top - base would wrap round if the top
    // were the smaller.
    if (top < base) fail(f + ".top", "must not be below the base (" + std::to_string(base) + ")");
    // Base 10, step 5 and top 30 leave no remainder and pass, four steps up; a top of 32 leaves 2
    // and is refused. A top equal to the base passes with any step.
    if ((top - base) % step != 0)
      fail(f + ".top", "must be the base plus a whole number of steps (" + std::to_string(base) + " + n x " +
                           std::to_string(step) + ")");
    ladder[i] = slotmaths::stakeTierOf(base, step, top);
  }
  return ladder;
}

// Needs d.symbols filled, as both the bonus symbol and the multiplier symbols are looked up there.
// The "multipliers" key itself is required, even when its list is empty.
slotmaths::SymbolRoles symbolRoles(const json& m, const std::string& f, const GameData& d) {
  slotmaths::SymbolRoles roles;
  roles.bonus = text(m, "bonus_symbol", f);
  if (!d.symbols.count(roles.bonus)) fail(f + ".bonus_symbol", "unknown symbol \"" + roles.bonus + "\"");
  const json& list = member(m, "multipliers", f);
  const std::string lf = f + ".multipliers";
  if (!list.is_array()) fail(lf, "must be a list of multipliers, each {\"symbol\", \"factor\"} (or [] for none)");
  if (list.size() > std::size_t(slotmaths::kMultipliers))
    fail(lf + "[" + std::to_string(slotmaths::kMultipliers) + "]",
         "one multiplier too many: a machine has at most " + std::to_string(slotmaths::kMultipliers));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string mf = lf + "[" + std::to_string(i) + "]";
    slotmaths::SymbolRoles::Multiplier x;
    x.symbol = text(list[i], "symbol", mf);
    if (!d.symbols.count(x.symbol)) fail(mf + ".symbol", "unknown symbol \"" + x.symbol + "\"");
    if (x.symbol == roles.bonus) fail(mf + ".symbol", "\"" + x.symbol + "\" is the bonus symbol");
    x.factor = int32_t(whole(list[i], "factor", mf, uint64_t(slotmaths::kMaxMultiplierFactor)));
    // whole has already applied the upper limit, so only the lower one is left to test.
    if (x.factor < slotmaths::kMinMultiplierFactor)
      fail(mf + ".factor", "must be from " + std::to_string(slotmaths::kMinMultiplierFactor) + " to " +
                               std::to_string(slotmaths::kMaxMultiplierFactor));
    // The session file keeps a waiting multiplier by its factor.
    for (const auto& y : roles.multipliers) {
      // Compares with the multipliers accepted so far, so of two that clash the later one is
      // reported.
      if (y.symbol == x.symbol) fail(mf + ".symbol", "\"" + x.symbol + "\" appears twice");
      if (y.factor == x.factor) fail(mf + ".factor", "another multiplier of this machine has the factor " + std::to_string(x.factor));
    }
    roles.multipliers.push_back(x);
  }
  return roles;
}

// What a quest's kind needs besides the common fields, checked once the
// machines and symbols are known.
void questKindFields(QuestType& q, const json& v, const std::string& f, const GameData& d) {
  const std::string kind = text(v, "kind", f);
  // questKindOf also stores the kind in q.kind, which the switch below depends on.
  if (!questKindOf(kind, q.kind))
    fail(f + ".kind", "must be " + questKindNames() + " (is \"" + kind + "\")");
  // Optional: without it q.machine keeps its default. A name that is given must belong to a
  // machine already read.
  if (v.contains("machine")) {
    q.machine = text(v, "machine", f);
    if (!d.machine(q.machine)) fail(f + ".machine", "\"" + q.machine + "\" is not a machine of the game");
  }
  // Just these three kinds take a field of their own; for the others such a field in the file is
  // neither read nor refused.
  switch (q.kind) {
    case QuestKind::LineWin:
      q.symbol = text(v, "symbol", f);
      if (!d.symbols.count(q.symbol)) fail(f + ".symbol", "unknown symbol \"" + q.symbol + "\"");
      // The cap of 5 and the test below together leave 3, 4 and 5.
      q.atLeast = int32_t(whole(v, "atLeast", f, 5));
      if (q.atLeast < 3) fail(f + ".atLeast", "must be 3, 4 or 5 (a line pays from three symbols)");
      break;
    case QuestKind::Multiplier:
      q.factor = int32_t(whole(v, "factor", f, uint64_t(slotmaths::kMaxMultiplierFactor)));
      if (q.factor < slotmaths::kMinMultiplierFactor)
        fail(f + ".factor", "must be from " + std::to_string(slotmaths::kMinMultiplierFactor) + " to " +
                                std::to_string(slotmaths::kMaxMultiplierFactor));
      break;
    case QuestKind::WinsInARow:
      q.length = int32_t(whole(v, "length", f, 1000));
      if (q.length < 2) fail(f + ".length", "must be at least 2");
      break;
    default: break;
  }
}

// Reports by throwing and stops at the first fault, so its caller must catch both DataError and
// the JSON library's exceptions. The GameData is returned only when every check has passed.
GameData parse(const json& root) {
  GameData d;
  if (!root.is_object()) fail("game data", "must be a JSON object");

  const json& w = member(root, "wallet", "");
  // With UINT64_MAX as the limit only the type and the sign are really tested.
  d.wallet.cash = whole(w, "cash", "wallet", UINT64_MAX);
  d.wallet.diamonds = whole(w, "diamonds", "wallet", UINT64_MAX);
  d.wallet.loteryTickets = whole(w, "loteryTickets", "wallet", UINT64_MAX);
  d.wallet.level = uint32_t(whole(w, "level", "wallet", UINT32_MAX));
  // Levels count from 1; the game never reaches level 0, nor does a save hold it.
  if (d.wallet.level < 1) fail("wallet.level", "must be at least 1");
  d.wallet.expBarSize = number(w, "expBarSize", "wallet", 0, 1);

  const json& sounds = member(root, "sounds", "");
  for (const char* name : kSoundNames) d.soundVolumes[name] = number(sounds, name, "sounds", 0, 1);
  // Runs after the loop above has stored every known name, so a key not found in soundVolumes is
  // one the game does not have.
  for (auto it = sounds.begin(); it != sounds.end(); ++it)
    if (!d.soundVolumes.count(it.key())) fail("sounds." + it.key(), "is not a sound of the game");

  const json& ads = member(root, "adverts", "");
  d.store_id = text(ads, "store_id", "adverts");
  // Kept as text, so leading zeros count towards the seven digits and are preserved.
  if (d.store_id.size() != 7 || d.store_id.find_first_not_of("0123456789") != std::string::npos)
    fail("adverts.store_id", "must be seven decimal digits");
  d.adverts.cardSeconds = number(ads, "cardSeconds", "adverts", 0.5f, 120);
  d.adverts.closableAfter = number(ads, "closableAfter", "adverts", 0, 120);
  d.adverts.reloadSeconds = number(ads, "reloadSeconds", "adverts", 0, 3600);
  d.adverts.firstLoadSeconds = number(ads, "firstLoadSeconds", "adverts", 0, 3600);

  // When this field or the next is left out, the default in GameData stays.
  if (ads.contains("rewardedCaption")) d.rewardedCaption = text(ads, "rewardedCaption", "adverts");
  if (ads.contains("rewardedCooldownSeconds"))
    d.rewardedCooldownSeconds = number(ads, "rewardedCooldownSeconds", "adverts", 0, 86400);

  // The whole block may be left out, but once it is there both of its fields are required.
  if (root.contains("gift")) {
    const json& g = member(root, "gift", "");
    // The upper limit is 7 x 86400 = 604800 seconds, one week.
    d.gift.intervalSeconds = int64_t(whole(g, "intervalSeconds", "gift", 7 * 86400));
    if (d.gift.intervalSeconds < 60) fail("gift.intervalSeconds", "must be at least 60");
    d.gift.amount = whole(g, "amount", "gift", 1000000000000ull);
    if (d.gift.amount == 0) fail("gift.amount", "must be 1 or more");
  }

  // Optional as a block like the gift; inside it only reasonBubbleSeconds may be missing.
  if (root.contains("options")) {
    const json& o = member(root, "options", "");
    d.options.volume = number(o, "volume", "options", 0, 1);
    d.options.quickFirstStopSeconds = number(o, "quickFirstStopSeconds", "options", 0.1f, 10);
    d.options.quickStopStepSeconds = number(o, "quickStopStepSeconds", "options", 0.05f, 10);
    d.options.freeSpinsTotalSeconds = number(o, "freeSpinsTotalSeconds", "options", 0, 60);
    if (o.contains("reasonBubbleSeconds"))
      d.options.reasonBubbleSeconds = number(o, "reasonBubbleSeconds", "options", 0.2f, 10);
    const json& spins = member(o, "autoplaySpins", "options");
    if (!spins.is_array() || spins.empty() || spins.size() > 6) fail("options.autoplaySpins", "must be a list of 1 to 6 counts");
    // Clears any defaults first, otherwise the file's counts would be added after them.
    d.options.autoplaySpins.clear();
    for (std::size_t i = 0; i < spins.size(); ++i) {
      std::string f = "options.autoplaySpins[" + std::to_string(i) + "]";
      if (!spins[i].is_number_unsigned() || spins[i].get<uint64_t>() < 1 || spins[i].get<uint64_t>() > 10000)
        fail(f, "must be a whole number from 1 to 10000");
      d.options.autoplaySpins.push_back(spins[i].get<int>());
    }
  }

  // Read before the machines, whose strips, posters and roles are checked against these names.
  const json& symbols = member(root, "symbols", "");
  if (!symbols.is_object() || symbols.empty()) fail("symbols", "must be a non-empty object");
  for (auto it = symbols.begin(); it != symbols.end(); ++it)
    d.symbols[it.key()] = symbolPicture(it.key(), it.value(), "symbols." + it.key());

  d.quests = questCatalogue(member(root, "quests", ""));

  const json& machines = member(root, "machines", "");
  if (!machines.is_array() || machines.empty()) fail("machines", "must be a non-empty list");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < machines.size(); ++i) {
    std::string f = "machines[" + std::to_string(i) + "]";
    const json& m = machines[i];
    MachineData md;
    md.machine_name = text(m, "machine_name", f);
    if (md.machine_name.empty()) fail(f + ".machine_name", "must not be empty");
    // The name is what --machine, --screen and the page's address take.
    if (md.machine_name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos)
      fail(f + ".machine_name", "\"" + md.machine_name + "\" may hold only small letters, digits, '_' and '-'");
    // Machines and other screens share one set of names, as --screen takes either, so a clash
    // would make the name ambiguous.
    if (isOtherScreen(md.machine_name))
      fail(f + ".machine_name", "\"" + md.machine_name + "\" is the name of another screen of the game");
    if (!seen.insert(md.machine_name).second) fail(f + ".machine_name", "\"" + md.machine_name + "\" appears twice");
    md.title = text(m, "title", f);
    if (md.title.empty()) fail(f + ".title", "must not be empty");
    md.subtitle = text(m, "subtitle", f);
    md.icon = text(m, "icon", f);
    if (md.icon.empty()) fail(f + ".icon", "must not be empty");
    md.background = colour(member(m, "theme", f), "background", f + ".theme");
    md.frame = colour(member(m, "theme", f), "frame", f + ".theme");
    md.trojka = number(m, "trojka", f, 0, 100000);
    md.czworka = number(m, "czworka", f, 0, 100000);
    md.piatka = number(m, "piatka", f, 0, 100000);
    md.spin_speed = number(m, "spin_speed", f, 0.01f, 5);
    md.bottom_edge = number(m, "bottom_edge", f, -100, 100);
    md.top_edge = number(m, "top_edge", f, -100, 100);
    md.mid_edge = number(m, "mid_edge", f, -100, 100);
    const json& strip = member(m, "strip", f);
    if (!strip.is_array() || strip.empty()) fail(f + ".strip", "must be a non-empty list of symbol names");
    if (strip.size() > kMaxStripSymbols)
      fail(f + ".strip[" + std::to_string(kMaxStripSymbols) + "]",
           "one symbol too many: a strip holds at most " + std::to_string(kMaxStripSymbols));
    for (std::size_t j = 0; j < strip.size(); ++j) {
      std::string sf = f + ".strip[" + std::to_string(j) + "]";
      if (!strip[j].is_string()) fail(sf, "must be a symbol name");
      std::string s = strip[j].get<std::string>();
      // stripPictures looks these names up with at(), which throws for an unknown one; this check
      // is what rules that out.
      if (!d.symbols.count(s)) fail(sf, "unknown symbol \"" + s + "\"");
      md.strip.push_back(s);
    }
    md.returnPercent = number(m, "return_percent", f, 0, 1000);
    md.poster = text(m, "poster", f);
    if (!d.symbols.count(md.poster)) fail(f + ".poster", "unknown symbol \"" + md.poster + "\"");
    md.stakes = stakeLadder(member(m, "stakes", f), f + ".stakes");
    md.roles = symbolRoles(m, f, d);
    // Added only once all its fields have passed; `md` is moved from and must not be used after
    // this.
    d.machines.push_back(std::move(md));
  }
  // Second pass over the quests, now that symbols and machines are known. The index fits both
  // lists because questCatalogue kept one entry per element, in order.
  const json& quests = member(root, "quests", "");
  for (std::size_t i = 0; i < d.quests.size(); ++i)
    questKindFields(d.quests[i], quests[i], "quests[" + std::to_string(i) + "]", d);
  // parseMenu compares its lists with d.machines and so has to follow the loop above.
  parseMenu(root, d);
  parseSocial(root, d);
  parseBonusGames(root, d);
  return d;
}

}  // namespace

// Names in a message come from the file and may hold line breaks or terminal
// control codes: written escaped, the message stays one plain line.
std::string oneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // below 0x20. As unsigned they are 0x80 or more and go through unchanged, so such names stay
    // readable.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      // An escape character becomes \x1b: four characters and the terminator, well within the
      // eight bytes.
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The parse and the checks, with the message as the checks word it.
std::optional<GameData> parseChecked(const std::string& jsonText, std::string& error);

}  // namespace

// Returns nullptr for an unknown name. The pointer leads into the machines vector, so adding or
// removing machines can leave it dangling.
const MachineData* GameData::machine(const std::string& name) const {
  for (const MachineData& m : machines)
    if (m.machine_name == name) return &m;
  return nullptr;
}

// Gives one picture per strip position, in strip order, so a symbol that occurs three times is
// returned three times. Every strip name must be in symbols, as parse makes sure.
std::vector<platform::Picture> GameData::stripPictures(const MachineData& m) const {
  std::vector<platform::Picture> out;
  for (const std::string& s : m.strip) out.push_back(symbols.at(s));
  return out;
}

// The stake is passed on as given; it is not compared with the machine's stake ladder here.
slotmaths::MachineRules machineRulesOf(const MachineData& m, uint64_t stake) {
  return slotmaths::machineRules(m.machine_name, m.strip, {m.trojka, m.czworka, m.piatka}, stake, m.roles);
}

// On success `error` is left as it was, so callers should go by the returned optional and not by
// the text. Escaping happens here, in one place for all messages, because the checks quote names
// from the file raw.
std::optional<GameData> parseGameData(const std::string& jsonText, std::string& error) {
  std::optional<GameData> d = parseChecked(jsonText, error);
  if (!d) error = oneLine(error);
  return d;
}

namespace {

// Works in two stages with separate handlers: the first turns text into a JSON tree, the second
// turns the tree into game data. No DataError or JSON library exception leaves this function.
std::optional<GameData> parseChecked(const std::string& jsonText, std::string& error) {
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    // parse_error derives from json::exception, so its handler has to stand first to be reached.
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  } catch (const json::exception& e) {
    // A number no double can hold (1e400) is refused by the reader itself.
    error = std::string("not valid game data: ") + e.what();
    return std::nullopt;
  }
  try {
    return parse(root);
  } catch (const DataError& e) {
    error = e.message;
    return std::nullopt;
  } catch (const json::exception& e) {
    // Catches type errors the library raises itself where no check came before; this text has no
    // field path in front.
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace

// The size cap is applied while reading, before any parsing, so an oversized file never reaches
// the JSON reader. Each failure message starts with the file name, escaped because it too may hold
// control characters.
std::optional<GameData> loadGameData(const std::string& file, std::string& error) {
  const platform::BoundedRead r = platform::readAtMost(file, kMaxGameDataBytes);
  switch (r.result) {
    case platform::BoundedRead::Result::Read: break;
    case platform::BoundedRead::Result::NotAPlainFile:
      error = oneLine(file) + ": is " + (std::strcmp(r.what, "a FIFO") == 0 ? "a FIFO (a pipe)" : r.what) +
              ", not a game data file";
      return std::nullopt;
    case platform::BoundedRead::Result::TooLarge:
      // A claimed size of 0 means there is no figure to quote, so the message then says only that
      // the file holds more than the limit.
      error = oneLine(file) + (r.claimed ? ": is " + std::to_string(r.claimed) + " bytes, more" : ": holds more") +
              " than a game data file can be (" + std::to_string(kMaxGameDataBytes) + " bytes)";
      return std::nullopt;
    case platform::BoundedRead::Result::CannotRead:
      error = oneLine(file) + ": cannot be read (" + r.error + ")";
      return std::nullopt;
  }
  auto d = parseGameData(r.text, error);
  // The message from parseGameData is already escaped, so only the file name goes through oneLine
  // here.
  if (!d) error = oneLine(file) + ": " + error;
  return d;
}

// Tries the installed folder, then the one fixed at build time, then "data" under the current
// directory. The first two count only if game.json is really in them.
std::string gameDataDir() {
  namespace fs = std::filesystem;
  // With an error code the filesystem calls report failure instead of throwing, so a system
  // without /proc simply moves on to the next place.
  std::error_code ec;
  // An installed game keeps its data in <prefix>/share/reelside beside <prefix>/bin.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Going up twice drops the program's name and then its folder: /opt/x/bin/play leads to
    // /opt/x/share/reelside.
    fs::path installed = exe.parent_path().parent_path() / "share" / "reelside";
    if (fs::exists(installed / "game.json", ec)) return installed.string();
  }
  if (fs::exists(std::string(REELSIDE_DATA_DIR) + "/game.json", ec)) return REELSIDE_DATA_DIR;
  // Returned without a look at whether it exists; if it does not, loadGameData reports the
  // unreadable file.
  return "data";  // a copied build run from the game's folder
}

// Searches again on every call, so the answer can change if files or the current directory do.
std::string defaultGameDataPath() { return gameDataDir() + "/game.json"; }
