// InformacjaOZakupie: the purchase bubble of the shop. `aktywuj` shows what
// was bought, the quantity ("+ 5") and the price ("- 20") at a point of the
// screen; the bubble then rises 10 units at 0.25 per frame and hides itself.
// Depends on the engine's UI only.
#pragma once

#include <string>

#include "bonus/product.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

class InformacjaOZakupie : public platform::ComponentOf<InformacjaOZakupie> {
 public:
  bool wlaczony = false;
  platform::Vec3 cel{};             // where the bubble is moving to
  platform::UIRect* rt = nullptr;   // the bubble's rectangle: its place on the canvas
  platform::UIImage* co = nullptr;  // what was bought
  platform::UIText* ile = nullptr;
  platform::UIText* zaile = nullptr;
  platform::Picture chest, lotteryTicket;

  // Shows the bubble at canvas point `pozycja` with the picture of `Co` and
  // the lines "+ " Ile and "- " ZaIle; restarts it if it is rising.
  void aktywuj(platform::Vec2 pozycja, RodzajProduktu Co, const std::string& Ile, const std::string& ZaIle);
  // Moves the bubble up while it shows; hides it at the top.
  void frameTick() override;

 private:
  platform::Vec3 position() const;
  void setPosition(platform::Vec3 p);
};
