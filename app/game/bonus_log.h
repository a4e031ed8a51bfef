// The spin log's lines for the bonus games and the shop, one JSON object
// each, with the wallet as it stands after the payout or purchase:
//   {"lottery":{"winner":3,"prize":{"kind":"chests","amount":1}},"wallet":{...}}
//   {"wheel":{"winner":0,"prize":{"kind":"cash","amount":500}},"wallet":{...}}
//   {"chest":{"prizes":[{"index":0,"kind":"cash","amount":200},...],"cash":900,"diamonds":1},"wallet":{...}}
//   {"purchase":{"offer":1,"kind":"tickets","quantity":5,"price":20,"paid_with":"diamonds"},"wallet":{...}}
//   {"advert":{"kind":"rewarded","placement":"rewardedVideo","watched":true,"paid":{"kind":"diamonds","amount":4}},"wallet":{...}}
//   {"gift":{"paid":3000,"level":3},"wallet":{...}}
// where the wallet is {"cash":N,"diamonds":N,"tickets":N,"chests":N}, with
// "stake_in_flight":N after them while a spin runs (the save holds cash + N).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game/game_data.h"
#include "bonus/nagrody.h"

class PlayerScript;

// A lottery ("lottery") or wheel ("wheel") result.
std::string bonusPrizeLine(const char* game, int32_t winner, const Nagrody& prize, const PlayerScript& wallet);
// A chest's three slots (table indices; -1 for a slot that won nothing).
std::string chestLine(const std::array<int32_t, 3>& slots, const std::vector<Nagrody>& table,
                      const PlayerScript& wallet);
// An advert whose card has gone: its kind ("rewarded", "interstitial"),
// placement, whether it was watched to its end and the diamonds it paid.
std::string advertLine(const char* kind, const std::string& placement, bool watched, int32_t paid,
                       const PlayerScript& wallet);
// A free gift collected: the cash it paid at the player's level.
std::string giftLine(uint64_t paid, const PlayerScript& wallet);
// A purchase that went through.
std::string purchaseLine(std::size_t offer, const ShopOfferData& data, const PlayerScript& wallet);
