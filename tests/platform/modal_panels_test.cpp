// The modal panels: which one is open and on top, what Escape and Enter
// press there, and that no key gets past an open panel or an advert card.
#include "platform/modal_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Reads the keys the way a component behind the panels would.
struct KeyReader : ComponentOf<KeyReader> {
  std::vector<std::string>* log = nullptr;
  void frameTick() override {
    if (scene().input().escapePressed()) log->push_back("escape behind");
    if (scene().input().anyKeyPressed()) log->push_back("key behind");
  }
};

struct Panels : ::testing::Test {
  Panels() {
    canvasObject.addComponent<Canvas>();
    scene.createObject("Reader").addComponent<KeyReader>().log = &log;
  }
  // A panel with a close and a main button, each logging its press.
  SceneObject& panel(const std::string& name, SceneObject& parent, bool withMain = true) {
    SceneObject& p = parent.addChild(name);
    auto add = [&](const std::string& what) {
      UIButton& b = p.addChild(name + " " + what).addComponent<UIButton>();
      b.onClick = [this, name, what] { log.push_back(name + " " + what); };
      return &b;
    };
    UIButton* close = add("close");
    scene.modals().add({&p, close, withMain ? add("main") : nullptr});
    return p;
  }
  void key(InputEvent e) {
    scene.input().push(e);
    scene.loop().runSimulatedFrame();
  }
  void escape() { key({InputEvent::Kind::Escape, {}, {}}); }

  Scene scene;
  SceneObject& canvasObject = scene.createObject("Canvas");
  std::vector<std::string> log;
};

}  // namespace

TEST_F(Panels, WithNoneOpenTheKeysPassToTheGame) {
  panel("A", canvasObject).setActive(false);
  escape();
  key(InputEvent::keyDown(Key::Space));
  EXPECT_EQ(log, (std::vector<std::string>{"escape behind", "key behind"}));
}

TEST_F(Panels, TheOpenPanelTakesEveryKeyAndAnswersEscapeAndEnter) {
  panel("A", canvasObject);
  panel("Plain", canvasObject, false).setActive(false);
  key(InputEvent::keyDown(Key::Space));
  key(InputEvent::keyDown(Key::Enter));
  escape();
  EXPECT_EQ(log, (std::vector<std::string>{"A main", "A close"}));
  // A panel without a main button: Enter does nothing at all.
  log.clear();
  scene.find("A")->setActive(false);
  scene.find("Plain")->setActive(true);
  key(InputEvent::keyDown(Key::Enter));
  EXPECT_TRUE(log.empty());
}

TEST_F(Panels, TheTopmostIsTheOneDrawnLast) {
  SceneObject& a = panel("A", canvasObject);
  panel("Inner", a);  // a window inside A draws over it
  panel("B", canvasObject);
  escape();
  EXPECT_EQ(log, (std::vector<std::string>{"B close"}));
  log.clear();
  scene.find("B")->setActive(false);
  escape();
  EXPECT_EQ(log, (std::vector<std::string>{"Inner close"}));
  EXPECT_EQ(scene.modals().topmost()->panel, scene.find("Inner"));
}

TEST_F(Panels, APanelOnACanvasSwitchedOffIsClosed) {
  SceneObject& other = scene.createObject("Other Canvas");
  Canvas& c = other.addComponent<Canvas>();
  panel("Q", other);
  c.setEnabled(false);
  EXPECT_EQ(scene.modals().topmost(), nullptr);
  escape();
  EXPECT_EQ(log, (std::vector<std::string>{"escape behind"}));
  c.setEnabled(true);
  EXPECT_NE(scene.modals().topmost(), nullptr);
}

TEST_F(Panels, ALockedButtonIsNotPressedAndTheKeyIsStillTaken) {
  panel("A", canvasObject);
  scene.find("A close")->getComponent<UIButton>()->interactable = false;
  escape();
  EXPECT_TRUE(log.empty());
}

TEST_F(Panels, AnAdvertCardTakesTheKeys) {
  AdSettings s;
  s.firstLoadSeconds = 0;
  s.closableAfter = 0;
  scene.ads().setSettings(s);
  scene.ads().initialize("1234567", false);
  scene.loop().runSimulatedFrame();
  ASSERT_TRUE(scene.ads().isReady("video"));
  scene.ads().show(*scene.ads().content("video"));
  ASSERT_TRUE(scene.ads().showing());
  key(InputEvent::keyDown(Key::Space));
  EXPECT_TRUE(log.empty());
  escape();  // its close button
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(scene.ads().showing());
}
