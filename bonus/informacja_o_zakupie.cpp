/*
 * Runs a pop-up that aktywuj fills, switches on and places, and that frameTick then lifts until it
 * reaches cel and hides. Both go through position and setPosition, so the same code moves the
 * rectangle or, when rt is null, the scene object itself. wlaczony gates the ticks.
 */
#include "bonus/informacja_o_zakupie.h"

#include "platform/scene_object.h"

namespace {

constexpr float kLeftOfPoint = 75;
constexpr float kRise = 10;
constexpr float kStepPerFrame = 0.25f;

platform::Vec3 moveTowards(platform::Vec3 from, platform::Vec3 to, float maxStep) {
  platform::Vec3 d = to - from;
  float len = d.length();
  // Returning the target itself on the last step lets frameTick test for exact equality, and a
  // zero length is never divided by.
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

}  // namespace

// A UI object's place is its rectangle's anchored position (canvas pixels
// from the canvas's bottom left): that is the bubble's position on screen.
platform::Vec3 InformacjaOZakupie::position() const {
  if (rt) return {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
  return object().position();
}

void InformacjaOZakupie::setPosition(platform::Vec3 p) {
  if (rt)
    rt->anchoredPosition = {p.x, p.y};
  else
    object().setPosition(p);
}

void InformacjaOZakupie::aktywuj(platform::Vec2 pozycja, RodzajProduktu Co, const std::string& Ile,
                                 const std::string& ZaIle) {
  if (co) {
    if (Co == RodzajProduktu::LottertTicket) co->picture = lotteryTicket;
    if (Co == RodzajProduktu::Chest) co->picture = chest;
  }
  if (ile) ile->setText("+ " + Ile);
  if (zaile) zaile->setText("- " + ZaIle);
  object().setActive(true);
  setPosition({pozycja.x - kLeftOfPoint, pozycja.y, 0});
  // Read back after the placement, so the goal uses the coordinates frameTick compares; 10 units
  // at 0.25 take 40 frames.
  cel = position() + platform::Vec3{0, kRise, 0};
  wlaczony = true;
}

void InformacjaOZakupie::frameTick() {
  if (!wlaczony) return;
  setPosition(moveTowards(position(), cel, kStepPerFrame));
  if (position() == cel) {
    wlaczony = false;
    object().setActive(false);
  }
}
