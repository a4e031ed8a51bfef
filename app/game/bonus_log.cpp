#include "app/game/bonus_log.h"

#include "player/player_script.h"

namespace {

void appendWallet(std::string& s, const PlayerScript& w) {
  s += ",\"wallet\":{\"cash\":" + std::to_string(w.cash) + ",\"diamonds\":" + std::to_string(w.diamonds) +
       ",\"tickets\":" + std::to_string(w.loteryTickets) + ",\"chests\":" + std::to_string(w.boxes) + "}}";
}

void appendPrize(std::string& s, const Nagrody& n) {
  s += "\"kind\":\"";
  s += rodzajName(n.Rodzaj);
  s += "\",\"amount\":" + std::to_string(n.Ilosc);
}

}  // namespace

std::string bonusPrizeLine(const char* game, int32_t winner, const Nagrody& prize, const PlayerScript& wallet) {
  std::string s = "{\"";
  s += game;
  s += "\":{\"winner\":" + std::to_string(winner) + ",\"prize\":{";
  appendPrize(s, prize);
  s += "}}";
  appendWallet(s, wallet);
  return s;
}

std::string chestLine(const std::array<int32_t, 3>& slots, const std::vector<Nagrody>& table,
                      const PlayerScript& wallet) {
  std::string s = "{\"chest\":{\"prizes\":[";
  int64_t cash = 0, diamonds = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i) s += ',';
    s += "{\"index\":" + std::to_string(slots[i]);
    if (slots[i] >= 0 && std::size_t(slots[i]) < table.size()) {
      const Nagrody& n = table[std::size_t(slots[i])];
      s += ',';
      appendPrize(s, n);
      if (n.Rodzaj == RodzajNagrody::Diamenty) diamonds += n.Ilosc;
      if (n.Rodzaj == RodzajNagrody::Kredyty) cash += n.Ilosc;
    }
    s += '}';
  }
  s += "],\"cash\":" + std::to_string(cash) + ",\"diamonds\":" + std::to_string(diamonds) + "}";
  appendWallet(s, wallet);
  return s;
}

std::string purchaseLine(std::size_t offer, const ShopOfferData& data, const PlayerScript& wallet) {
  std::string s = "{\"purchase\":{\"offer\":" + std::to_string(offer) + ",\"kind\":\"" + data.kind +
                  "\",\"quantity\":" + std::to_string(data.quantity) + ",\"price\":" + std::to_string(data.price) +
                  ",\"paid_with\":\"" + (data.kind == "diamonds" ? "cash" : "diamonds") + "\"}";
  appendWallet(s, wallet);
  return s;
}
