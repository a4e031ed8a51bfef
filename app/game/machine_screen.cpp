/*
 * Builds one slot machine's screen as a tree of scene objects and wires it to that machine's
 * MachineScript. buildMachineScreen copies the machine's game data into the controller, then runs
 * three builders in turn: the reels in world space, the free-spin meter, and the canvas with its
 * buttons, windows and paytable. The builders fill the controller's pointers as they create
 * objects, and later steps read pointers that earlier ones set, so the order of the calls matters.
 * The GameScene supplies the adverts, navigation and pop-ups, and collects this screen's paytable
 * and line-number badges.
 */
#include "app/game/machine_screen.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "app/game/screens/chest_counter.h"
#include "app/game/screens/paytable_panel.h"
#include "app/game/screens/video_cooldown.h"
#include "bonus/video_ad.h"
#include "effects/pop_up_script.h"
#include "machine/auto_spin.h"
#include "machine/machine_script.h"
#include "machine/maths/resting_stops.h"
#include "machine/slot_script.h"
#include "platform/modal_panels.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "ui/machine_feedback.h"
#include "ui/scene_script.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;
using platform::Vec3;

namespace {

// World layout of the reels: five columns 2.1 apart, symbols 1.6 tall, the
// middle row at -0.8 (the strips rest there).
constexpr float kReelSpacing = 2.1f;
constexpr float kSymbolHeight = 1.6f;
constexpr float kSymbolWidth = 1.9f;
constexpr float kMiddle = -0.8f;
// The window comes to 10.5 by 4.8, centred on x 0 and on the middle row, which puts the three rows
// at -2.4, -0.8 and 0.8. The mask, the line pictures and the cell highlights are all sized from
// these constants, so they stay aligned only while they keep using them.
constexpr float kWindowWidth = kReelSpacing * 5;
constexpr float kWindowHeight = kSymbolHeight * 3;
// The centre of reel r, for r from 0 to 4: -4.2, -2.1, 0, 2.1 and 4.2.
float reelX(int r) { return -2 * kReelSpacing + kReelSpacing * float(r); }

// The free-spin meter stands left of the reels; its mask slides between
// -6.2 (empty) and -1.2 (full), one unit per bonus symbol.
constexpr float kMeterX = -6.55f;

// The path is in fractions of the picture: reel centres at x 0.1, 0.3, 0.5, 0.7 and 0.9, rows at
// 1/6, 1/2 and 5/6. It crosses the symbols' centres only because the caller stretches the picture
// over exactly the window's width and height.
platform::Picture linePicture(const MachineScript& ms, int p) {
  platform::PictureLook look;
  look.kind = platform::PictureLook::Kind::Path;
  look.fill = {1, 1, 1, 1};
  look.thickness = 0.022f;
  float y0 = (float(ms.lineRow(p, 0)) + 0.5f) / 3.0f;
  // The first and last points repeat the row of the outer reels at x 0 and 1, so the line runs
  // flat to the window's edge and meets its number badge at the same height.
  look.points.push_back({0.0f, y0});
  for (int r = 0; r < 5; ++r) look.points.push_back({(float(r) + 0.5f) / 5.0f, (float(ms.lineRow(p, r)) + 0.5f) / 3.0f});
  look.points.push_back({1.0f, (float(ms.lineRow(p, 4)) + 0.5f) / 3.0f});
  return platform::Picture("line " + std::to_string(p), look);
}

// The payline's number at each of its ends, on the frame, so that a line is
// known by more than its colour; shown with the line while the player's
// setting asks for them.
void buildLineNumbers(SceneObject& line, const MachineScript& ms, int p, const MachineData& m, GameScene& game) {
  const std::string n = std::to_string(p + 1);
  const platform::Picture look = badge("line number " + n, n, rgb(0x0c0714), rgb(0xffffff), 0.5f);
  // The ends are reels 0 and 4. The badges stand at x -5.3 and 5.3, just past the window's half
  // width of 5.25, at the height of the line's row there: row 2 gives -0.8 + 1 * 1.6 = 0.8.
  for (int end : {0, 4}) {
    const float x = (end == 0 ? -1.0f : 1.0f) * (kWindowWidth / 2 + 0.05f);
    const float y = kMiddle + float(ms.lineRow(p, end) - 1) * kSymbolHeight;
    auto& s = sprite(line, std::string(end == 0 ? "Line Number Left " : "Line Number Right ") + n, {x, y, 0},
                     {0.56f, 0.56f}, look, 7);
    sprite(s.object(), "Line Number Rim " + n, {x, y, 0}, {0.56f, 0.56f}, frame("line number rim", m.frame, 0.5f, 0.1f), 7);
    // Only the badge is listed, since its rim is its child and is hidden with it. The badge is in
    // turn a child of the line, so it shows only while both the line and the badge itself are
    // active.
    game.lineNumbers.push_back(&s.object());
  }
}

// The order of the machine's children is fixed: the frame is child 0, and strip k of reel r is
// child 1 + 2r + k, so reel 3's companion is child 8. Another child added to the machine before or
// between these would shift the numbers.
void buildReels(SceneObject& machine, MachineScript& ms, const GameData& data, const MachineData& m,
                SceneObject& templates, GameScene& game) {
  // Child 0: the reel frame with the window mask, the lines and the highlights.
  SceneObject& frameObj = machine.addChild("Reel Frame");
  sprite(frameObj, "Frame", {0, kMiddle, 0}, {kWindowWidth + 0.5f, kWindowHeight + 0.5f}, frame("reel frame", m.frame, 0.08f, 0.05f), 6);
  sprite(frameObj, "Window", {0, kMiddle, 0}, {kWindowWidth + 0.2f, kWindowHeight + 0.2f}, box("reel window", rgb(0x0c0714), 0.04f), 0);
  // Starts at 1 because each divider stands half a column left of its reel: reel 1 gives -2.1 -
  // 1.05 = -3.15, midway between the first two reels.
  for (int r = 1; r < 5; ++r)
    sprite(frameObj, "Divider " + std::to_string(r), {reelX(r) - kReelSpacing / 2, kMiddle, 0}, {0.04f, kWindowHeight},
           box("divider", rgb(0xffffff, 0.15f), 0), 5);
  SceneObject& maskObj = frameObj.addChild("Reel Mask");
  maskObj.setPosition({0, kMiddle, 0});
  auto& mask = maskObj.addComponent<platform::SpriteMask>();
  mask.size = {kWindowWidth, kWindowHeight};

  SceneObject& lines = frameObj.addChild("Lines");
  for (int p = 0; p < MachineScript::kLines; ++p) {
    auto& s = sprite(lines, "Line " + std::to_string(p), {0, kMiddle, 0}, {kWindowWidth, kWindowHeight}, linePicture(ms, p), 4,
                     {1, 1, 1, 0});
    s.object().setActive(false);
    // Pushed in payline order, so the index in visual_lines is the payline's number. The line
    // starts both inactive and fully transparent.
    ms.visual_lines.push_back(&s.object());
    buildLineNumbers(s.object(), ms, p, m, game);
  }
  SceneObject& cells = frameObj.addChild("Cell Highlights");
  platform::Picture glow = frame("cell glow", rgb(0xfff3a0), 0.18f, 0.07f);
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) {
      float y = kMiddle + float(row - 1) * kSymbolHeight;
      auto& s = sprite(cells, "Cell " + std::to_string(r * 3 + row), {reelX(r), y, 0}, {kSymbolWidth + 0.08f, kSymbolHeight},
                       glow, 3, {1, 1, 1, 0});
      s.object().setActive(false);
      // Pushed reel by reel, so a cell's index is r * 3 + row: the middle cell of reel 2 is 7, at
      // x 0 and y -0.8. Swapping the two loops would light the wrong cells.
      ms.backlight.push_back(&s.object());
    }

  // The symbol template: active itself, kept under an inactive parent so it
  // is never drawn; copies come out active.
  SceneObject& element = templates.addChild("Symbol " + m.machine_name);
  auto& tileSprite = element.addComponent<platform::SpriteRenderer>();
  tileSprite.size = {kSymbolWidth, kSymbolHeight};
  tileSprite.order = 1;
  // The mask is set on the template so that the symbols copied from it are cut off at the window's
  // edges while the strips move. The mask therefore has to exist before the template is made.
  tileSprite.mask = &mask;
  ms.element = &element;
  ms.sprite_element = data.stripPictures(m);

  // Children 1 to 10: lead and companion strip of each reel, both starting
  // with symbol 0 in the middle row; the companion builds itself below. Once
  // built, each reel rests on its own stop, a losing picture that pays nothing.
  const std::array<int32_t, 5> rest = slotmaths::restingStops(machineRulesOf(m, 0));
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 2; ++k) {
      SceneObject& strip = machine.addChild("Reel " + std::to_string(r) + (k == 0 ? " lead" : " companion"));
      strip.setPosition({reelX(r), kMiddle, 0});
      auto& slot = strip.addComponent<SlotScript>();
      slot.is_bottom = k == 1;
      // Only the lead strip is given a stop to rest on; the companion keeps its default.
      if (k == 0) slot.rest_stop = rest[std::size_t(r)];
    }
}

platform::WorldText& buildFreeSpinMeter(SceneObject& screen, MachineScript& ms, const GameData& data, const MachineData& m) {
  SceneObject& meter = screen.addChild("Free Spin Meter");
  sprite(meter, "Meter Back", {kMeterX, -1.2f, 0}, {1.3f, 5.2f}, box("meter back", rgb(0x1a1026, 0.95f), 0.25f), 0);
  SceneObject& maskObj = meter.addChild("Free Spin Mask");
  maskObj.setPosition({kMeterX, -6.2f, 0});
  maskObj.addComponent<platform::SpriteMask>().size = {1.4f, 5.0f};
  auto& fill = sprite(meter, "Meter Fill", {kMeterX, -1.2f, 0}, {1.1f, 5.0f}, box("meter fill", m.frame, 0.25f), 1);
  fill.mask = maskObj.getComponent<platform::SpriteMask>();
  ms.FreeSpinMask = &maskObj;

  const platform::Picture& bonusPicture = data.symbols.at(m.roles.bonus);
  SceneObject& bonusObj = meter.addChild("Bonus Meter");
  // One picture per unit of the fill, each in the middle of its unit: the first at -3.2 between
  // -3.7 and -2.7. They start in the controller's dim colour.
  for (int k = 0; k < 5; ++k)
    sprite(bonusObj, "Bonus " + std::to_string(k), {kMeterX, -3.2f + float(k), 0}, {0.85f, 0.8f}, bonusPicture, 2,
           ms.cloverDim);
  ms.bonus = &bonusObj;
  return worldText(meter, "Free Spins Title", {kMeterX, 1.75f, 0}, words::text("free_spins.meter"), 0.3f, rgb(0xffffff), 2);
}

// What helps the player without touching a rule: the paytable behind "?",
// the autoplay button with its choice of spins, the refused-spin look, the
// free-spin count and total, the top bar's dimming; labels that can grow shrink to fit.
// Built under the big-win window, so that window dims them too; returns the
// "?" button, bound once the paytable is built over everything.
platform::UIButton& buildPlayerAids(SceneObject& screen, SceneObject& canvas, MachineScript& ms, const GameData& data,
                                    GameScene& game, platform::WorldText& meterTitle) {
  // Both labels must exist by now: buildCanvas makes the bottom bar before it calls this function.
  for (platform::UIText* t : {ms.stake_text, ms.last_win_text}) t->shrinkToFit = true;

  // The gear opens the options screen unless the navigation bound it already.
  if (!ms.goToOptions->onClick && game.sceneScript)
    ms.goToOptions->onClick = [nav = game.sceneScript, s = game.screens.options] { nav->OpenScene(s); };

  auto& feedback = screen.addComponent<MachineFeedback>();
  feedback.machine = &ms;
  feedback.meterTitle = &meterTitle;
  feedback.topBarDim = game.topBarDim;
  feedback.totalSeconds = data.options.freeSpinsTotalSeconds;
  feedback.stakeColour = ms.stake_text->color;
  feedback.totalLabel = &label(canvas, "Free Spins Total", kTop, {0, -300}, {900, 110}, "", 72, rgb(0xffd23f), true);
  feedback.totalLabel->shrinkToFit = true;
  feedback.totalLabel->object().setActive(false);

  auto& autoSpin = screen.addComponent<AutoSpin>();
  autoSpin.machine = &ms;
  autoSpin.labelText = [](bool running, int left) {
    return running ? words::text("machine.stop", {{"left", words::count(left)}}) : words::text("machine.auto");
  };
  // Each choice takes 90 units of height, its button 78 of them. Four choices make a list 360 high
  // with buttons at -45, -135, -225 and -315 from its top, so the list grows with the game data's
  // choices.
  SceneObject& chooser = rect(canvas, "Autoplay Choices", kBottom, {700, 330}, {190, 90.0f * float(data.options.autoplaySpins.size())});
  chooser.addComponent<platform::UIImage>().picture = box("autoplay choices", rgb(0x1a1026, 0.95f), 0.15f);
  // The keys' focus steps through the spin counts, then the stop conditions.
  std::vector<platform::UIButton*> choices;
  for (std::size_t k = 0; k < data.options.autoplaySpins.size(); ++k) {
    int n = data.options.autoplaySpins[k];
    auto& count = button(chooser, "Autoplay " + std::to_string(n), kTop, {0, -45 - 90 * float(k)}, {170, 78},
                         badge("autoplay " + std::to_string(n), platform::countText(n), rgb(0x3d2f5c), rgb(0xffffff), 0.4f),
                         [&autoSpin, c = &chooser, n] {
                           c->setActive(false);
                           autoSpin.Start(n);
                         });
    choices.push_back(&count);
  }
  // Beside the spin counts, the stop conditions: each press steps one on.
  SceneObject& stops = rect(chooser, "Autoplay Stops", kLeft, {-275, 0}, {520, 290});
  stops.addComponent<platform::UIImage>().picture = box("autoplay stops", rgb(0x1a1026, 0.95f), 0.1f);
  struct StopLabels {
    platform::UIText *free = nullptr, *win = nullptr, *cash = nullptr;
  };
  // Shared because the button handlers outlive this function: each keeps a copy of refreshStops,
  // and with it these label pointers. A plain local struct would be gone by the first press.
  auto labels = std::make_shared<StopLabels>();
  // Uses all three labels without a check, so it may first run only after the loop below has
  // created them. The limits are read from autoSpin at each call, not remembered.
  auto refreshStops = [&autoSpin, labels] {
    labels->free->setText(words::text(autoSpin.stopOnFreeSpins ? "auto.stop_free_spins" : "auto.through_free_spins"));
    labels->win->setText(autoSpin.winLimit() > 0 ? words::text("auto.win_above", {{"amount", words::amount(autoSpin.winLimit())}})
                                                 : words::text("auto.win_any"));
    labels->cash->setText(autoSpin.cashLimit() > 0
                              ? words::text("auto.cash_below", {{"amount", words::amount(autoSpin.cashLimit())}})
                              : words::text("auto.cash_any"));
  };
  // The numbers of stakes each press steps through, back to off.
  auto nextOf = [](int now, std::initializer_list<int> steps) {
    // Finds the present value and gives the one after it, going round at the end: 0, 5, 10, 25,
    // then 0 again. A value that is not in the list also goes to the first step, which is off.
    for (auto it = steps.begin(); it != steps.end(); ++it)
      if (*it == now) return std::next(it) == steps.end() ? *steps.begin() : *std::next(it);
    return *steps.begin();
  };
  struct StopRow {
    const char* name;
    platform::UIText** text;
    std::function<void()> step;
  };
  // Each row points at its field in labels, which the loop below fills in, and holds the action
  // that changes the setting.
  const StopRow stopRows[] = {
      {"Autoplay Stop Free Spins", &labels->free, [&autoSpin] { autoSpin.stopOnFreeSpins = !autoSpin.stopOnFreeSpins; }},
      {"Autoplay Stop Win", &labels->win,
       [&autoSpin, nextOf] { autoSpin.winAboveStakes = nextOf(autoSpin.winAboveStakes, {0, 5, 10, 25}); }},
      {"Autoplay Stop Cash", &labels->cash,
       [&autoSpin, nextOf] { autoSpin.cashBelowStakes = nextOf(autoSpin.cashBelowStakes, {0, 10, 50, 100}); }},
  };
  for (std::size_t k = 0; k < std::size(stopRows); ++k) {
    const StopRow& r = stopRows[k];
    // The step is copied into the handler because stopRows ends with this function. The rows sit
    // at -50, -145 and -240, which just fits three of them in the panel's height of 290; a fourth
    // needs a taller panel.
    auto& b = button(stops, r.name, kTop, {0, -50 - 95 * float(k)}, {500, 84}, box(std::string("autoplay stop ") + r.name, rgb(0x3d2f5c), 0.3f),
                     [step = r.step, refreshStops] {
                       step();
                       refreshStops();
                     });
    *r.text = &label(b.object(), std::string(r.name) + " Label", kCentre, {0, 0}, {480, 60}, "", 30, rgb(0xffffff), true);
    (*r.text)->shrinkToFit = true;
    choices.push_back(&b);
  }
  refreshStops();
  chooser.setActive(false);
  auto& autoButton = button(canvas, "Autoplay", kBottom, {790, 66}, {190, 104},
                            badge("autoplay", "", rgb(0x2a5db0), rgb(0xffffff), 0.45f), [&autoSpin, c = &chooser, refreshStops] {
                              // This test has to come first: the click has already ended the run,
                              // so running() would be false and the same click would go on to open
                              // the menu.
                              if (autoSpin.takeClickStop()) return;  // that click stopped a run
                              // Pressed by its key while it runs: the run stops, as a click would stop it.
                              if (autoSpin.running()) return autoSpin.Halt(AutoSpin::Stop::Button);
                              refreshStops();  // the stake may have moved since
                              c->setActive(!c->activeSelf());
                            });
  // The choices are moved into the modal entry below, so a button meant for the keys' focus must
  // be added to the list before that. Their order in the list is the order the focus takes.
  autoSpin.button = &autoButton;
  // With the menu open the keys are its own: Escape closes it as AUTO does.
  canvas.scene().modals().add({&chooser, &autoButton, nullptr, std::move(choices)});
  autoSpin.label = &label(autoButton.object(), "Autoplay Label", kCentre, {0, 0}, {170, 60}, words::text("machine.auto"), 38,
                          rgb(0xffffff), true);
  autoSpin.label->shrinkToFit = true;

  // Has no handler yet, because the paytable panel does not exist at this point; buildCanvas sets
  // it at the end. Its place continues the left column of navigation buttons, 160 below Options.
  auto& paytable = button(canvas, "Paytable Button", {0, 0}, {80, 320}, {120, 120},
                          badge("paytable button", "?", rgb(0x3d2f5c, 0.9f), rgb(0xffffff), 0.5f), nullptr);
  navCaption(paytable, "Paytable Button Caption", words::text("nav.pays"));
  return paytable;
}


// Objects made later lie over earlier ones, so the order here is also the layering: bars and
// buttons, the player aids, the bonus badge, the big-win window, and the paytable last.
void buildCanvas(SceneObject& screen, MachineScript& ms, const GameData& data, const MachineData& m, GameScene& game,
                 platform::WorldText& meterTitle) {
  SceneObject& canvas = screen.addChild("Canvas " + m.machine_name);
  canvas.addComponent<platform::Canvas>();
  label(canvas, "Title", kTop, {0, -165}, {1000, 80}, words::data(m.title), 64, m.frame, true);
  if (!m.subtitle.empty())
    label(canvas, "Subtitle", kTop, {0, -222}, {1000, 40}, words::data(m.subtitle), 30, rgb(0xc9c3d9), true);

  // Bottom bar: stake, spin, last win.
  image(canvas, "Bottom Bar", kBottom, {0, 68}, {1920, 136}, box("bottom bar", rgb(0x000000, 0.45f), 0));
  label(canvas, "Stake Caption", kBottom, {-480, 108}, {300, 40}, words::text("machine.stake"), 30, rgb(0xc9c3d9), true);
  ms.stake_text = &label(canvas, "Stake", kBottom, {-480, 55}, {300, 70}, "0", 54, rgb(0xffffff), true);
  ms.stakeDown = &button(canvas, "Stake Down", kBottom, {-700, 66}, {104, 104}, badge("minus", "−", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
                         [&ms] { ms.StakeDown(); });
  ms.stakeUp = &button(canvas, "Stake Up", kBottom, {-260, 66}, {104, 104}, badge("plus", "+", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
                       [&ms] { ms.StakeUp(); });
  ms.spin_button = &button(canvas, "Spin", kBottom, {0, 66}, {300, 116}, badge("spin", words::text("button.spin"), rgb(0x1fb954), rgb(0xffffff), 0.45f),
                           [&ms] { ms.clickButton(true); });
  label(canvas, "Last Win Caption", kBottom, {440, 108}, {340, 40}, words::text("machine.last_win"), 30, rgb(0xc9c3d9), true);
  ms.last_win_text = &label(canvas, "Last Win", kBottom, {440, 55}, {400, 70}, "0", 54, rgb(0xffd23f), true);

  // Navigation buttons down both sides.
  // Each with a short caption under it, in the gap before the next one.
  struct Nav {
    // The address of the controller's pointer, so that one loop can create the buttons and store
    // each in its own field. The handlers are set after the loop, once those fields are filled.
    platform::UIButton** field;
    const char* name;
    const char* emoji;
    const char* caption;  // its key in the catalogue
    float x, y;
  };
  const Nav navs[] = {{&ms.backToMenu, "Back To Menu", "🏠", "nav.menu", 80, 800},
                      {&ms.openQuestWindow, "Quests", "📜", "nav.quests", 80, 640},
                      {&ms.goToOptions, "Options", "⚙️", "nav.options", 80, 480},
                      {&ms.goToLootBoxes, "Chests", "🎁", "nav.chests", 1840, 800},
                      {&ms.goToLottery, "Lottery", "🎟️", "nav.lottery", 1840, 640},
                      {&ms.goToStore, "Shop", "🛒", "nav.shop", 1840, 480},
                      {&ms.goToRevardAd, "Free Diamonds", "📺", "nav.video", 1840, 320}};
  for (const Nav& n : navs) {
    auto& b = button(canvas, n.name, {0, 0}, {n.x, n.y}, {120, 120}, glyph(std::string("nav ") + n.name, n.emoji, rgb(0x3d2f5c, 0.9f)),
                     nullptr);
    *n.field = &b;
    navCaption(b, std::string(n.name) + " Caption", words::text(n.caption));
  }
  if (game.adverts) ms.goToRevardAd->onClick = [ads = game.adverts] { ads->RewardedAd(); };
  buildVideoCooldown(*ms.goToRevardAd, game.adverts, game.rewards);
  if (SceneScript* nav = game.sceneScript) {
    // The handlers take the navigation pointer and a copy of the screen numbers rather than a
    // reference to game, which need not stay at the same address after the scene is built.
    const ScreenNumbers s = game.screens;
    ms.backToMenu->onClick = [nav] { nav->OpenScene(0); };
    ms.goToLottery->onClick = [nav, s] { nav->OpenScene(s.lottery); };
    ms.goToOptions->onClick = [nav, s] { nav->OpenScene(s.options); };
    ms.goToLootBoxes->onClick = [nav, s] { nav->OpenScene(s.chests); };
    ms.goToStore->onClick = [nav, s] { nav->OpenScene(s.shop); };
  }
  buildChestCounter(*ms.goToLootBoxes, game);

  // The machine's multipliers, dim until collected, below the social
  // panel's bubbles.
  for (std::size_t k = 0; k < m.roles.multipliers.size() && k < ms.multiplierBadges.size(); ++k) {
    // Badge k belongs to multiplier k of the machine's roles, and the loop stops at whichever list
    // is shorter. The badges go down the right side at y 675, 525, 375 and so on.
    const std::string& name = m.roles.multipliers[k].symbol;
    ms.multiplierBadges[k] = &image(canvas, "Multiplier " + name, {0, 0}, {1660, 675 - 150 * float(k)}, {150, 120},
                              data.symbols.at(name), {1, 1, 1, 0.39215687f});
  }

  // Called between two needs: the stake and last-win labels and the options button must already
  // exist, and the big-win window must still be to come so that it covers what is built here.
  platform::UIButton& paytableButton = buildPlayerAids(screen, canvas, ms, data, game, meterTitle);

  // The bonus badge.
  // Under the subtitle, clear of it, over the top of the reels.
  SceneObject& badgeObj = rect(canvas, "Bonus Badge", kTop, {0, -330}, {560, 150});
  badgeObj.addComponent<platform::UIImage>().picture = box("badge back", rgb(0x2a1144, 0.95f), 0.3f);
  badgeObj.getComponent<platform::UIImage>()->raycastTarget = false;
  ms.badgeMult = &image(badgeObj, "Badge Picture", kLeft, {95, 0}, {120, 120}, data.symbols.at(m.roles.bonus));
  label(badgeObj, "Badge Text", kCentre, {70, 0}, {380, 100}, words::text("machine.bonus"), 64, rgb(0xffd23f), true);
  ms.bonus_popup = &badgeObj.addComponent<PopUp_Script>();
  ms.BonusBadge = &badgeObj;
  badgeObj.setActive(false);

  // The big-win window: three tier badges over a running count.
  SceneObject& window = onPanelLayer(rect(canvas, "Big Win Window", kCentre, {0, 0}, {1920, 1080}));
  auto& dim = window.addComponent<platform::UIImage>();
  dim.picture = box("dim", rgb(0x000000, 0.62f), 0);
  SceneObject& panel = rect(window, "Big Win Panel", kCentre, {0, 0}, {900, 560});
  panel.addComponent<platform::UIImage>().picture = box("big win panel", rgb(0x3a0f5c), 0.12f);
  panel.getComponent<platform::UIImage>()->raycastTarget = false;
  const char* tiers[3] = {"machine.big_win", "machine.huge_win", "machine.jackpot"};
  const unsigned tierColours[3] = {0x1fb954, 0xff7b00, 0xe0115f};
  // The three tiers share one place on the panel and all start hidden. The index t ties the
  // caption, the colour and the controller's slot together, so the two arrays above must keep the
  // same order, from big win to jackpot.
  for (int t = 0; t < 3; ++t) {
    auto& img = image(panel, std::string("Tier ") + std::to_string(t), kCentre, {0, 130}, {640, 180},
                      badge(std::string("tier ") + std::to_string(t), words::text(tiers[t]), rgb(tierColours[t]), rgb(0xffffff), 0.35f));
    img.object().setActive(false);
    ms.big_win_object[t] = &img.object();
  }
  ms.big_win_text = &label(panel, "Big Win Caption", kCentre, {0, -30}, {600, 50}, words::text("machine.you_win"), 40, rgb(0xe8dcff), true);
  ms.big_win_counter.push_back(&label(panel, "Big Win Count", kCentre, {0, -140}, {860, 140}, "0", 120, rgb(0xffd23f), true));
  ms.big_win_counter.back()->shrinkToFit = true;  // a win of many digits shrinks to the panel
  // Under the count, the multipliers that made the win: "×2 ×3 = ×6", one alone "×3".
  ms.big_win_factors = &label(panel, "Big Win Multipliers", kCentre, {0, -240}, {860, 50}, "", 40, rgb(0xe8dcff), true);
  ms.big_win_factors->shrinkToFit = true;
  ms.big_win_factors->object().setActive(false);
  // Joins the factors with spaces while multiplying them: 2 and 3 take the total from 1 to 2 to 6.
  // A single factor returns early, as its total would only repeat it. The function captures
  // nothing, so the controller can keep it.
  ms.factorsText = [](std::span<const int> factors) {
    std::string each;
    int total = 1;
    for (int f : factors) {
      if (!each.empty()) each += ' ';
      each += words::text("big_win.factor", {{"factor", words::count(f)}});
      total *= f;
    }
    if (factors.size() == 1) return each;
    return words::text("big_win.multipliers", {{"factors", each}, {"total", words::count(total)}});
  };
  ms.big_win_popup = &panel.addComponent<PopUp_Script>();
  ms.big_win_window = &window;
  window.setActive(false);

  ms.new_level_popup = game.newLevelPopup;

  PaytablePanel paytable = buildPaytablePanel(canvas, data, m, ms);
  // The handler keeps its own copy of the panel's handles, since the local one ends with this
  // function.
  paytableButton.onClick = [paytable, &ms] { paytable.open(ms); };
  game.paytables.push_back(paytable.panel);
}

}  // namespace

// Call this once per machine, in the game data's order and after the menu's screen: a screen's
// number is its child index under the navigation, and the paytables are listed in the order of the
// calls. The game's adverts, quests, navigation script, screen numbers and new-level window must
// be set beforehand, because they are copied or tested here. The caller adds the returned
// controller to game.machines.
MachineScript& buildMachineScreen(SceneObject& navigation, const GameData& data, const MachineData& m, GameScene& game) {
  SceneObject& screen = navigation.addChild("Screen " + m.machine_name);
  // The navigation finds the controller on the screen's first child.
  SceneObject& machine = screen.addChild(m.machine_name);
  // Added after the machine so that the machine stays the first child; the drawing order of -10 is
  // what puts the backdrop behind the reels.
  SceneObject& background = screen.addChild("Background");
  sprite(background, "Backdrop", {0, 0, 0}, {17.8f, 10}, box("backdrop " + m.machine_name, m.background, 0), -10);

  auto& ms = machine.addComponent<MachineScript>();
  // The name is also the key of this machine's entry in the session file. If it changes, the saved
  // free spins, bonus meter and stake are no longer found, and the machine starts afresh.
  ms.machine_name = m.machine_name;
  ms.roles = m.roles;
  ms.stakes = m.stakes;
  ms.trojka = m.trojka;
  ms.czworka = m.czworka;
  ms.piatka = m.piatka;
  ms.spin_speed = m.spin_speed;
  ms.bottom_edge = m.bottom_edge;
  ms.top_edge = m.top_edge;
  ms.mid_edge = m.mid_edge;
  ms.admanager = game.adverts;
  ms.questManager = game.quests;

  SceneObject& templates = screen.addChild("Templates");
  // Switched off before buildReels adds the symbol template, so the template is never active in
  // the scene, not even while it is being put together.
  templates.setActive(false);
  buildReels(machine, ms, data, m, templates, game);
  // Built before the canvas because its title is handed on to the player aids there, where
  // MachineFeedback keeps a pointer to it.
  platform::WorldText& meterTitle = buildFreeSpinMeter(screen, ms, data, m);
  buildCanvas(screen, ms, data, m, game, meterTitle);
  return ms;
}
