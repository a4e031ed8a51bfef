// Product: one offer of the shop. `Kup` sells lottery tickets or chests for
// diamonds, `KupDiamenty` sells diamonds for cash; a purchase the wallet
// cannot pay is refused without a sound, and its buy button says so while
// the wallet cannot pay ("Not enough diamonds"). Depends on the wallet (which
// saves), the sound player and the engine's buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class AudioManager;
class PlayerScript;

enum class RodzajProduktu : int32_t {
  LottertTicket = 0,  // lottery tickets
  Chest = 1,          // chests
};

class Product : public platform::ComponentOf<Product> {
 public:
  struct Produkt {
    RodzajProduktu produkt = RodzajProduktu::LottertTicket;  // what Kup delivers
    int32_t ilosc = 0;  // tickets, chests or (KupDiamenty) diamonds delivered
    int32_t cena = 0;   // diamonds for Kup, cash for KupDiamenty; 0 or more
  };

  AudioManager* audiomanager = nullptr;
  Produkt tenProdukt;
  PlayerScript* player = nullptr;
  platform::SceneObject* informacjaOZakupie = nullptr;  // the purchase bubble; the purchases leave it alone
  platform::UIButton* buyButton = nullptr;  // the offer's button; told why while the price cannot be paid
  bool forCash = false;                     // the button calls KupDiamenty (the price is in cash)
  // The button's reason while the wallet cannot pay ("Not enough cash").
  std::string notEnough;

  // Told after each purchase that went through (refusals say nothing); the
  // scene shows the bubble and writes the spin log from it.
  std::function<void(const Product&, bool diamondsBought)> onBought;

  // Tickets or chests for diamonds.
  void Kup();
  // Diamonds for cash; the offer's `produkt` is not looked at.
  void KupDiamenty();

  // Whether the wallet can pay the price of the button's purchase now.
  bool canPay() const;
  // Keeps the buy button's reason in step with the wallet.
  void frameTick() override;
};
