#include "bonus/product.h"

#include "audio/audio_manager.h"
#include "player/player_script.h"

namespace {

void cheer(AudioManager* audio) {
  if (!audio) return;
  audio->Play("Piano Cheer 1");
  audio->Play("Click");
}

}  // namespace

void Product::Kup() {
  if (!player) return;
  const uint64_t price = uint64_t(int64_t(tenProdukt.cena));
  if (player->diamonds < price) return;
  // The payment and the goods go to the disk in one write.
  PlayerScript::SaveHold hold(player);
  cheer(audiomanager);
  player->diamonds -= price;
  // The labels are brought in line (and the payment saved) before delivery.
  player->CashUpdate();
  if (tenProdukt.produkt == RodzajProduktu::Chest) {
    player->GetLootBoxes(tenProdukt.ilosc);
  } else {
    player->loteryTickets += uint64_t(int64_t(tenProdukt.ilosc));
    // Through the wallet, which knows when a save must not be written (a
    // damaged save file it could not move aside).
    player->Save();
  }
  if (onBought) onBought(*this, false);
}

void Product::KupDiamenty() {
  if (!player) return;
  const uint64_t price = uint64_t(int64_t(tenProdukt.cena));
  if (player->cash < price) return;
  PlayerScript::SaveHold hold(player);
  cheer(audiomanager);
  player->cash -= price;
  player->CashUpdate();
  player->DiamondsWon(tenProdukt.ilosc);
  if (onBought) onBought(*this, true);
}

bool Product::canPay() const {
  if (!player) return false;
  const uint64_t price = uint64_t(int64_t(tenProdukt.cena));
  return (forCash ? player->cash : player->diamonds) >= price;
}

void Product::frameTick() {
  if (buyButton) buyButton->setUnavailable(canPay() ? std::string_view() : std::string_view(notEnough));
}
