/*
 * Turns bonus results, purchases, adverts and gifts into JSON text for the spin log. Each public
 * function builds its event under one key, adds the wallet beside it and returns the text; nothing
 * is written or kept here. The wallet is read from the player at the time of the call, so call
 * these after the payout or purchase has been booked.
 */
#include "app/game/bonus_log.h"

#include "app/game/json_line.h"
#include "player/player_script.h"

namespace {

// A line written while a spin runs (an advert over the reels, a gift
// collected) names its stake too: the cash has it taken already, and the
// spin's own line, which starts from the cash before it, comes later.
JsonLine wallet(const PlayerScript& w) {
  JsonLine j = {{"cash", w.cash}, {"diamonds", w.diamonds}, {"tickets", w.loteryTickets}, {"chests", w.boxes}};
  // Left out when 0. With 1000 cash and a stake of 100 in flight the line says cash 900 and
  // stake_in_flight 100.
  if (w.stakeInFlight != 0) j["stake_in_flight"] = w.stakeInFlight;
  return j;
}

// Adds its two keys to the caller's object and leaves the others, so a chest slot keeps its index.
void putPrize(JsonLine& j, const Nagrody& n) {
  j["kind"] = rodzajName(n.Rodzaj);
  j["amount"] = n.Ilosc;
}

}  // namespace

std::string bonusPrizeLine(const char* game, int32_t winner, const Nagrody& prize, const PlayerScript& w) {
  JsonLine result;
  result["winner"] = winner;
  JsonLine p = JsonLine::object();
  putPrize(p, prize);
  result["prize"] = std::move(p);
  JsonLine j;
  j[game] = std::move(result);
  j["wallet"] = wallet(w);
  return jsonLineText(j);
}

std::string chestLine(const std::array<int32_t, 3>& slots, const std::vector<Nagrody>& table, const PlayerScript& w) {
  JsonLine prizes = JsonLine::array();
  int64_t cash = 0, diamonds = 0;
  for (int32_t slot : slots) {
    JsonLine one;
    one["index"] = slot;
    // The sign is tested before the cast, which would turn -1 into a huge index. A slot outside
    // the table is still listed, with its index alone.
    if (slot >= 0 && std::size_t(slot) < table.size()) {
      const Nagrody& n = table[std::size_t(slot)];
      putPrize(one, n);
      // Only cash and diamonds are summed; a prize of another kind shows up in the list but in
      // neither total.
      if (n.Rodzaj == RodzajNagrody::Diamenty) diamonds += n.Ilosc;
      if (n.Rodzaj == RodzajNagrody::Kredyty) cash += n.Ilosc;
    }
    prizes.push_back(std::move(one));
  }
  JsonLine chest;
  chest["prizes"] = std::move(prizes);
  chest["cash"] = cash;
  chest["diamonds"] = diamonds;
  JsonLine j;
  j["chest"] = std::move(chest);
  j["wallet"] = wallet(w);
  return jsonLineText(j);
}

std::string purchaseLine(std::size_t offer, const ShopOfferData& data, const PlayerScript& w) {
  JsonLine purchase;
  purchase["offer"] = offer;
  purchase["kind"] = data.kind;
  purchase["quantity"] = data.quantity;
  purchase["price"] = data.price;
  // Derived from the kind: diamonds are bought with cash, everything else with diamonds.
  purchase["paid_with"] = data.kind == "diamonds" ? "cash" : "diamonds";
  JsonLine j;
  j["purchase"] = std::move(purchase);
  j["wallet"] = wallet(w);
  return jsonLineText(j);
}

std::string advertLine(const char* kind, const std::string& placement, bool watched, int32_t paid,
                       const PlayerScript& w) {
  JsonLine advert;
  advert["kind"] = kind;
  advert["placement"] = placement;
  advert["watched"] = watched;
  JsonLine p;
  p["kind"] = "diamonds";
  // Written even when nothing was paid, as amount 0, so the line keeps its shape.
  p["amount"] = paid;
  advert["paid"] = std::move(p);
  JsonLine j;
  j["advert"] = std::move(advert);
  j["wallet"] = wallet(w);
  return jsonLineText(j);
}

std::string giftLine(uint64_t paid, const PlayerScript& w) {
  JsonLine gift;
  gift["paid"] = paid;
  gift["level"] = w.level;
  JsonLine j;
  j["gift"] = std::move(gift);
  j["wallet"] = wallet(w);
  return jsonLineText(j);
}
