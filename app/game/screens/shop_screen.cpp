/*
 * Lays out the shop's offers in rows of three, gives each a Product component behind its buy
 * button, and adds one purchase bubble that the offers share. A press calls KupDiamenty for
 * diamonds paid in cash and Kup for the other offers. When a product reports a purchase through
 * onBought, the handler places and fills the bubble above the pressed button and writes a line to
 * the log. Audio, player, scene script and log are copied from the game while building, so they
 * must be set before.
 */
#include "app/game/screens/shop_screen.h"

#include "app/game/bonus_log.h"
#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "bonus/informacja_o_zakupie.h"
#include "bonus/product.h"
#include "player/player_script.h"
#include "ui/scene_script.h"

using namespace kit;
using platform::SceneObject;

namespace {

constexpr float kOfferW = 440, kOfferH = 300;
constexpr platform::Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};

// Builds the bubble hidden and anchored to the lower left corner, because aktywuj is later given a
// position taken from a button's canvas rectangle.
InformacjaOZakupie& buildBubble(SceneObject& screen) {
  SceneObject& o = rect(screen, "Purchase Bubble", {0, 0}, {0, 0}, {320, 120});
  auto& back = o.addComponent<platform::UIImage>();
  back.picture = box("purchase bubble", rgb(0x123d6b, 0.95f), 0.35f);
  // The bubble opens over the offers and must not swallow taps meant for the buttons under it.
  back.raycastTarget = false;
  auto& bubble = o.addComponent<InformacjaOZakupie>();
  bubble.rt = o.getComponent<platform::UIRect>();
  bubble.chest = glyph("bubble chest", "🎁");
  bubble.lotteryTicket = glyph("bubble ticket", "🎟️");
  bubble.co = &image(o, "Purchase Bubble Picture", kLeft, {60, 0}, {90, 90}, bubble.lotteryTicket);
  bubble.ile = &label(o, "Purchase Bubble Quantity", kCentre, {50, 25}, {200, 50}, "", 40, rgb(0x7dff9a), true);
  bubble.zaile = &label(o, "Purchase Bubble Price", kCentre, {50, -28}, {200, 50}, "", 40, rgb(0xff8a8a), true);
  o.setActive(false);
  return bubble;
}

}  // namespace

void buildShopScreen(SceneObject& screen, const GameData& data, GameScene& game) {
  screen.addComponent<platform::Canvas>();
  sprite(screen, "Shop Backdrop", {0, 0, 0}, {17.8f, 10}, box("shop backdrop", rgb(0x10263a), 0), -10);
  label(screen, "Title", kTop, {0, -175}, {1000, 90}, words::text("shop.title"), 64, rgb(0xffffff), true);
  button(screen, "Shop Back", {0, 0}, {80, 800}, {120, 120}, glyph("nav Shop Back", "🔙", rgb(0x3d2f5c, 0.9f)),
         [nav = game.sceneScript] { nav->BackToLastScene(); });

  const platform::Picture ticket = glyph("shop ticket", "🎟️");
  const platform::Picture chest = glyph("shop chest", "🎁");
  const platform::Picture diamond = glyph("shop diamond", "💎");
  const platform::Picture coin = glyph("shop coin", "🪙");
  // Filled in the first pass and bound in the second: the onBought handlers need the bubble, and
  // the bubble can only be created once all the offers are in the canvas.
  std::vector<Product*> products;
  for (std::size_t i = 0; i < data.shopOffers.size(); ++i) {
    const ShopOfferData& offer = data.shopOffers[i];
    // Decides the currency as well as the goods: diamonds are paid in cash and show a coin by the
    // price, the other kinds are paid in diamonds.
    const bool diamonds = offer.kind == "diamonds";
    // Three columns 500 apart and rows 360 apart, which leaves 60 between cards of 440 by 300.
    // Offer 4 has column 1 and row 1, so x = 0 and y = -250. A third row would be centred at -610,
    // below the edge of a canvas 1080 high.
    const float x = -500 + 500 * float(i % 3), y = 110 - 360 * float(i / 3);
    const std::string name = "Shop Offer " + std::to_string(i);
    SceneObject& panel = rect(screen, name, kCentre, {x, y}, {kOfferW, kOfferH});
    auto& back = panel.addComponent<platform::UIImage>();
    back.picture = box("shop offer", rgb(0x2b1f4a, 0.95f), 0.15f);
    back.raycastTarget = false;
    image(panel, name + " Picture", kTopLeft, {90, -90}, {130, 130}, diamonds ? diamond : offer.kind == "chests" ? chest : ticket);
    label(panel, name + " Quantity", kTopLeft, {290, -90}, {220, 100}, "x" + platform::countText(offer.quantity), 72,
          rgb(0xffffff), true)
        .shrinkToFit = true;
    image(panel, name + " Price Icon", kBottomLeft, {60, 75}, {64, 64}, diamonds ? coin : diamond);
    // Between its icon and the buy button; a price longer than the shipped
    // ones shrinks rather than run under the button.
    label(panel, name + " Price", kBottomLeft, {172, 75}, {140, 70}, platform::countText(offer.price), 36,
          rgb(0xffd23f), true)
        .shrinkToFit = true;

    auto& product = panel.addComponent<Product>();
    product.audiomanager = game.audio;
    product.player = game.player;
    // A diamonds offer gets the ticket kind here too. What sets it apart is forCash and the
    // button's call to KupDiamenty.
    product.tenProdukt.produkt = offer.kind == "chests" ? RodzajProduktu::Chest : RodzajProduktu::LottertTicket;
    product.tenProdukt.ilosc = offer.quantity;
    product.tenProdukt.cena = offer.price;
    product.forCash = diamonds;
    product.notEnough = words::text(diamonds ? "shop.no_cash" : "shop.no_diamonds");
    // Must stay the last child added to the panel, because the onBought handler finds the button
    // by taking the last child. Anything added after it would put the bubble in the wrong place.
    product.buyButton = &button(panel, "Shop Buy " + std::to_string(i), kBottomRight, {-105, 75}, {170, 90},
           badge("shop buy", words::text("button.buy"), rgb(0x1fb954), rgb(0xffffff), 0.4f),
           [&product, diamonds] { diamonds ? product.KupDiamenty() : product.Kup(); });
    products.push_back(&product);
  }

  // Last in the canvas, so it rises over the offers.
  InformacjaOZakupie& bubble = buildBubble(screen);
  for (std::size_t i = 0; i < products.size(); ++i) {
    Product& product = *products[i];
    product.informacjaOZakupie = &bubble.object();
    // The offer is copied and the log and wallet are held as pointers, so the handler does not
    // depend on `data` after the screen is built.
    product.onBought = [&bubble, log = game.log, wallet = game.player, offer = data.shopOffers[i], i, diamond](const Product& p, bool diamondsBought) {
      // Above the offer's buy button, where the press was.
      const platform::UIRect* buy = p.object().child(p.object().childCount() - 1).getComponent<platform::UIRect>();
      platform::Rect r = buy->canvasRect();
      // Centred over the button and 70 above its top edge: a bubble 120 high with its middle there
      // clears the button by 10.
      bubble.aktywuj({r.x + r.w / 2, r.y + r.h + 70}, p.tenProdukt.produkt, platform::countText(p.tenProdukt.ilosc),
                     platform::countText(p.tenProdukt.cena));
      // Has to follow aktywuj, which was given the ticket kind for a diamonds offer; this puts the
      // diamond in its place.
      if (diamondsBought) bubble.co->picture = diamond;
      log->write(purchaseLine(i, offer, *wallet));
    };
  }
}
