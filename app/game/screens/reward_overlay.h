// The moments of a prize: the pop-up card that shows each prize as it is
// paid (the advert's diamonds, the lottery's, the wheel's and the chest's
// prizes, the free gift) with its amount flying to its counter, and the
// window that shows a machine's card when the player's level unlocks it.
// Both are top-level objects drawn over every screen.
#pragma once

#include <cstdint>

#include "app/game/game_data.h"
#include "bonus/nagrody.h"
#include "platform/scene.h"
#include "ui/reward_pop_up.h"

struct GameScene;
class PlayerScript;

// Builds the prize pop-up and sets `game.rewards`.
void buildRewardOverlay(platform::Scene& scene, const GameData& data, GameScene& game);
// Builds the "NEW MACHINE UNLOCKED" window, one card per machine with an
// unlock level, and sets `game.unlock`.
void buildMachineUnlock(platform::Scene& scene, const GameData& data, GameScene& game);

// Shows a paid prize of a bonus game; a chest prize flies to `chestCounter`
// (null: no flight).
// The amounts fly to the wallet's labels. Each does nothing while `pop` is null.
void showPrize(RewardPopUp* pop, const PlayerScript& wallet, const Nagrody& prize,
               const platform::UIRect* chestCounter = nullptr);
// Shows diamonds or cash paid by other means (an advert, the gift).
void showDiamonds(RewardPopUp* pop, const PlayerScript& wallet, int64_t diamonds);
void showCash(RewardPopUp* pop, const PlayerScript& wallet, uint64_t cash, const std::string& caption, const char* sound);
// Shows a line of text in the pop-up's card with no prize ("Watch to the end to win").
void showNotice(RewardPopUp* pop, const std::string& text);
