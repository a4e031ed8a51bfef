// Every screen and panel of the game in every shipped language: each label's
// text, measured in the game's own fonts, stays inside its box (or the label
// shrinks it to fit), and each text the game writes while it runs (the
// out-of-cash panel, the autoplay's count, the paytable's stake, the guide's
// steps) does too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/auto_spin.h"
#include "platform/scene.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"
#include "support/layout.h"
#include "ui/first_visit_guide.h"
#include "ui/out_of_cash_panel.h"
#include "ui/words.h"

namespace {

using testing_support::GameFixture;

// Speaks `code` while the scene is built and played, English again after.
struct Speaking {
  explicit Speaking(const std::string& code) { words::setLanguage(code); }
  ~Speaking() { words::setLanguage("en"); }
};

void eachText(platform::SceneObject& o, const std::function<void(platform::SceneObject&, platform::UIText&)>& fn) {
  if (auto* t = o.getComponent<platform::UIText>()) fn(o, *t);
  for (std::size_t i = 0; i < o.childCount(); ++i) eachText(o.child(i), fn);
}

// The full name of an object, for messages.
std::string pathOf(const platform::SceneObject& o) {
  std::string p = o.name();
  for (const platform::SceneObject* up = o.parent(); up && up->parent(); up = up->parent()) p = up->name() + "/" + p;
  return p;
}

class EveryLabelFits : public ::testing::TestWithParam<std::string> {
 protected:
  // Each label of the scene whose text runs past its box, once per text seen.
  void look(GameFixture& f, const std::string& when) {
    eachText(f.scene->root(), [&](platform::SceneObject& o, platform::UIText& t) {
      if (t.text().empty() || t.shrinkToFit) return;
      const auto* r = o.getComponent<platform::UIRect>();
      if (!r) return;
      const platform::Vec2 size = meter_.size(t);
      const platform::Rect box = r->canvasRect();
      if (size.x > box.w + 1) {
        const std::string what = pathOf(o) + " \"" + t.text() + "\"";
        if (std::find(faults_.begin(), faults_.end(), what) == faults_.end()) {
          faults_.push_back(what);
          ADD_FAILURE() << when << ": " << what << " is " << int(size.x) << " px wide in a box of " << int(box.w);
        }
      }
    });
  }

  testing_support::TextMeter meter_;
  std::vector<std::string> faults_;
};

TEST_P(EveryLabelFits, OnEveryScreenAndPanel) {
  ASSERT_TRUE(meter_.ready());
  Speaking speaking(GetParam());
  GameFixture f("menu");
  f.frames(2);
  look(f, "built");
  const GameData data = testing_support::shippedGameData();
  std::vector<std::string> screens = {"menu", "lottery", "wheel", "chests", "shop", "options"};
  for (const MachineData& m : data.machines) screens.push_back(m.machine_name);
  for (const std::string& s : screens) {
    ASSERT_TRUE(f.show(s)) << s;
    f.frames(30);
    look(f, s);
  }
  // What a machine writes while it runs.
  for (MachineScript* m : f.game.machines) {
    ASSERT_TRUE(f.show(m->machine_name));
    platform::SceneObject& screen = *m->object().parent();
    m->StakeUp();
    if (platform::SceneObject* button = screen.find("Paytable Button")) {
      button->getComponent<platform::UIButton>()->press();
      f.frames(2);
      look(f, m->machine_name + " paytable");
      if (platform::SceneObject* close = screen.find("Paytable Close")) close->getComponent<platform::UIButton>()->press();
    }
    auto* autoSpin = screen.getComponent<AutoSpin>();
    if (autoSpin) {
      autoSpin->Start(1000);
      f.frames(2);
      EXPECT_TRUE(autoSpin->running()) << m->machine_name;
      look(f, m->machine_name + " autoplay");
      autoSpin->Halt(AutoSpin::Stop::Click);
    }
  }
  // The out-of-cash panel with figures of many digits.
  ASSERT_TRUE(f.show(f.game.machines.front()->machine_name));
  if (auto* panel = f.scene->findObjectOfType<OutOfCashPanel>()) {
    f.player().cash = 999999;
    f.player().loteryTickets = 123456;
    panel->Open(*f.game.machines.front());
    f.frames(3);
    ASSERT_NE(f.scene->find("Out Of Cash Message"), nullptr);
    EXPECT_NE(f.scene->find("Out Of Cash Message")->getComponent<platform::UIText>()->text(), "");
    look(f, "out of cash");
  }
  if (auto* quests = f.scene->findObjectOfType<QuestManager>()) {
    quests->ShowQuests();
    f.frames(3);
    look(f, "quests");
  }
  if (auto* guide = f.scene->findObjectOfType<FirstVisitGuide>()) {
    guide->Show();
    for (std::size_t i = 0; i < guide->steps.size(); ++i) {
      f.frames(2);
      look(f, "guide step " + std::to_string(i + 1));
      guide->Next();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLabelFits, ::testing::ValuesIn(words::languages()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
