/*
 * Builds a machine's paytable as a hidden overlay and returns a small handle to it. What depends
 * only on the machine (line diagrams, multiples, bonus, multipliers, return) is drawn once at
 * build time. The stake line and the three cash amounts are left empty, and open() fills them from
 * the machine's current stake before showing the window. The handle points at objects that belong
 * to the scene and keeps its own copy of the pays.
 */
#include "app/game/screens/paytable_panel.h"

#include <cstdio>
#include <string>

#include "app/game/scene_kit.h"
#include "machine/machine_script.h"
#include "machine/maths/spin_rules.h"
#include "platform/modal_panels.h"
#include "platform/scene.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

namespace {

// A number with a fraction, with the language's decimal point ("1,35" in Polish).
std::string decimal(const char* digits) {
  std::string s = digits;
  // Only the first dot is replaced, and a number without one, such as 27, passes through
  // unchanged.
  if (std::size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, words::text("decimal.point"));
  return s;
}

// A multiple as a designer writes it: 1.35, 27, 0.16.
std::string multiple(float f) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros, so the float nearest 1.35 prints as
  // 1.35 and 27.0 as 27.
  std::snprintf(buf, sizeof buf, "%g", double(f));
  return decimal(buf) + "x";
}

void linesDiagrams(SceneObject& panel, const MachineScript& ms, platform::Color accent) {
  label(panel, "Lines Caption", kTopLeft, {470, -120}, {800, 50}, words::text("paytable.lines"), 28,
        rgb(0xe8dcff), true);
  // Both pictures are made once here and shared by the cells of all the diagrams.
  const Picture off = box("payline cell", rgb(0xffffff, 0.12f), 0.2f);
  const Picture on = box("payline cell on", accent, 0.2f);
  constexpr float kCell = 22, kGap = 3;
  for (int p = 0; p < MachineScript::kLines; ++p) {
    // Five diagrams to a row: p = 7 falls in column 2 of row 1, which gives x0 = 90 + 320 = 410
    // and y0 = -190 - 125 = -315.
    int col = p % 5, rowOfDiagrams = p / 5;
    float x0 = 90 + float(col) * 160, y0 = -190 - float(rowOfDiagrams) * 125;
    SceneObject& d = rect(panel, "Payline " + std::to_string(p + 1), kTopLeft, {x0 + 60, y0 - 30}, {140, 100});
    label(d, "Number", kTopLeft, {0, -10}, {40, 30}, std::to_string(p + 1), 22, rgb(0xc9c3d9), true);
    for (int r = 0; r < MachineScript::kReels; ++r)
      for (int row = 0; row < MachineScript::kRows; ++row) {
        // Row 0 is the bottom row of the reels, drawn at the bottom here too.
        bool lit = ms.lineRow(p, r) == row;
        // Cells are 25 apart (22 plus a gap of 3), so the reels run from x = -52 to 48 and the
        // rows climb from y = 14 to 64.
        image(d, "Cell", kBottom, {-52 + float(r) * (kCell + kGap), 14 + float(row) * (kCell + kGap)}, {kCell, kCell},
              lit ? on : off);
      }
  }
}

}  // namespace

PaytablePanel buildPaytablePanel(SceneObject& canvas, const GameData& data, const MachineData& m, const MachineScript& ms) {
  PaytablePanel t;
  SceneObject& window = onPanelLayer(rect(canvas, "Paytable", kCentre, {0, 0}, {1920, 1080}));
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.7f), 0);
  SceneObject& panel = rect(window, "Paytable Panel", kCentre, {0, -45}, {1760, 860});
  panel.addComponent<platform::UIImage>().picture = box("paytable panel", rgb(0x1c0d2e), 0.04f);
  label(panel, "Paytable Title", kTop, {0, -55}, {1200, 80}, words::text("paytable.title", {{"machine", words::data(m.title)}}), 56, m.frame, true);

  linesDiagrams(panel, ms, m.frame);

  // Pays: the same for every symbol of this machine.
  const float x = 1000;
  label(panel, "Pays Caption", kTopLeft, {x + 330, -120}, {660, 50}, words::text("paytable.alike"), 30, rgb(0xe8dcff), true);
  t.stake = &label(panel, "Pays Stake", kTopLeft, {x + 330, -170}, {660, 44}, "", 26, rgb(0xc9c3d9));
  // Index k stands for a run of k + 3 symbols, here and in `cash`. The pays are copied so that
  // open() needs only the MachineScript.
  t.pays[0] = m.trojka;
  t.pays[1] = m.czworka;
  t.pays[2] = m.piatka;
  for (int k = 0; k < 3; ++k) {
    float y = -230 - float(k) * 62;
    const std::string run = std::to_string(k + 3);  // symbols in a row
    label(panel, "Pays " + run, kTopLeft, {x + 130, y}, {260, 54}, words::text("paytable.of_a_kind", {{"n", run}}), 32,
          rgb(0xffffff), true, platform::TextAlign::Left);
    label(panel, "Multiple " + run, kTopLeft, {x + 350, y}, {160, 54}, multiple(t.pays[k]), 32,
          rgb(0xffd23f), true);
    // Left empty until open() sets the amount, which grows with the stake and so may need to
    // shrink to its column.
    t.cash[k] = &label(panel, "Cash " + run, kTopLeft, {x + 560, y}, {260, 54}, "", 32, rgb(0xffd23f), true);
    t.cash[k]->shrinkToFit = true;
  }
  // A five of a kind holds a four and a three: only the longest run counts.
  label(panel, "Pays Rule", kTopLeft, {x + 330, -410}, {660, 60},
        words::text("paytable.rule"), 24, rgb(0xc9c3d9))
      .shrinkToFit = true;

  // The bonus symbol and the free spins.
  float by = -490;
  image(panel, "Bonus Symbol", kTopLeft, {x + 60, by}, {90, 90}, data.symbols.at(m.roles.bonus));
  label(panel, "Bonus Text", kTopLeft, {x + 460, by}, {620, 110},
        words::text("paytable.bonus"), 26, rgb(0xffffff),
        false, platform::TextAlign::Left);

  // The machine's multipliers.
  float my = -610;
  if (!m.roles.multipliers.empty()) {
    // Icons stand 90 apart from x + 40, and the text begins at x + 310, so three fit before it; a
    // fourth, centred at x + 310, would run into the text.
    for (std::size_t k = 0; k < m.roles.multipliers.size(); ++k) {
      const std::string& name = m.roles.multipliers[k].symbol;
      image(panel, "Multiplier " + name, kTopLeft, {x + 40 + 90 * float(k), my}, {80, 64}, data.symbols.at(name));
    }
    label(panel, "Multiplier Text", kTopLeft, {x + 570, my}, {520, 130},
          words::text("paytable.multiplier"), 24,
          rgb(0xffffff), false, platform::TextAlign::Left);
    // Moves the return below the multipliers, to -740; on a machine without any it takes their
    // place at -610.
    my -= 130;
  }
  // The return the designer states; the data check holds it to the exact one.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(m.returnPercent));
  label(panel, "Return", kTopLeft, {x + 330, my}, {660, 50}, words::text("paytable.return", {{"percent", decimal(buf)}}), 32,
        rgb(0x9fe6ff), true);
  label(panel, "Return Text", kTopLeft, {x + 330, my - 50}, {660, 40}, words::text("paytable.return_text"), 22,
        rgb(0xc9c3d9));
  // The handler holds the window itself and not `t`, which is a local returned by value.
  platform::UIButton& close =
      button(panel, "Paytable Close", kTopRight, {-70, -55}, {100, 80},
             badge("paytable close", "X", rgb(0xd7263d), rgb(0xffffff), 0.4f), [w = &window] { w->setActive(false); });
  // Its one button answers Escape and Enter alike.
  window.scene().modals().add({&window, &close, &close});
  t.panel = &window;
  window.setActive(false);
  return t;
}

// Recomputes the figures on each opening, since the stake may have changed since the last one. The
// texts are set before the window is shown, so it never appears with old amounts. A handle that
// was not filled by the builder has a null panel, and the call then does nothing.
void PaytablePanel::open(const MachineScript& ms) const {
  if (!panel) return;
  uint64_t s = ms.getStake();
  if (stake) stake->setText(words::text("paytable.per_line", {{"stake", words::amount(s)}}));
  // The same linePay with the same stake and multiple gives the cash for runs of three, four and
  // five.
  for (int k = 0; k < 3; ++k)
    if (cash[k]) cash[k]->setAmount(slotmaths::linePay(s, pays[k]));
  panel->setActive(true);
}

// Hides the window the same way as its X button does, so either may be used; does nothing on an
// unfilled handle.
void PaytablePanel::close() const {
  if (panel) panel->setActive(false);
}

// Reads the flag on the window itself, so it stays right when the X button closed the panel
// without going through close(). An unfilled handle counts as closed.
bool PaytablePanel::isOpen() const { return panel && panel->activeSelf(); }
