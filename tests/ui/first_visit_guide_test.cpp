// The first visit's guide in the whole game: shown once on the first start of
// a player's run, stepped through or skipped, remembered in the settings, shown
// again from the options, and never in a run that did not ask for it.
#include "ui/first_visit_guide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game/game_scene.h"
#include "platform/scene_driver.h"
#include "player/game_settings.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

// One run of the game in `dir`, as the executable starts it.
struct GameRun {
  GameRun(const std::filesystem::path& dir, bool offerGuide, const std::string& screen = "classic") {
    auto app = std::make_shared<platform::AppServices>(dir.string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(7, app);
    GameSceneOptions o;
    o.startScreen = screen;
    o.offerGuide = offerGuide;
    game = buildGameScene(*scene, testing_support::shippedGameData(), o);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->loop().runSimulatedFrame();
  }
  bool press(const std::string& name) { return platform::SceneDriver(*scene).pressButton(name); }
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
};

}  // namespace

TEST(FirstVisitGuide, ShowsOnceStepByStepAndIsRememberedWhenDone) {
  testing_support::TempDir dir;
  {
    GameRun first(dir.path(), true);
    FirstVisitGuide& g = *first.game.guide;
    ASSERT_TRUE(g.showing());
    ASSERT_GE(g.steps.size(), 3u);
    ASSERT_LE(g.steps.size(), 5u);
    EXPECT_EQ(g.title->text(), "SPIN AND STAKE");
    for (std::size_t i = 0; i < g.steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(g.step(), int(i));
      EXPECT_EQ(g.counter->text(), std::to_string(i + 1) + " / " + std::to_string(g.steps.size()));
      EXPECT_EQ(g.nextLabel->text(), i + 1 == g.steps.size() ? "DONE" : "NEXT");
      EXPECT_FALSE(first.game.settings->values().guideSeen);
      EXPECT_TRUE(first.press("Guide Next"));
    }
    EXPECT_FALSE(g.showing());
    EXPECT_TRUE(first.game.settings->values().guideSeen);
  }
  GameRun second(dir.path(), true);
  EXPECT_FALSE(second.game.guide->showing());
}

TEST(FirstVisitGuide, SkipClosesItAsSeenAndTheOptionsShowItAgain) {
  testing_support::TempDir dir;
  GameRun run(dir.path(), true);
  FirstVisitGuide& g = *run.game.guide;
  EXPECT_TRUE(run.press("Guide Next"));
  EXPECT_TRUE(run.press("Guide Skip"));
  EXPECT_FALSE(g.showing());
  EXPECT_TRUE(run.game.settings->values().guideSeen);

  run.game.sceneScript->OpenScene(run.game.screens.options);
  run.frames(3);
  EXPECT_TRUE(run.press("Show Guide"));
  EXPECT_EQ(g.step(), 0);
  EXPECT_EQ(g.title->text(), "SPIN AND STAKE");
}

TEST(FirstVisitGuide, WhileOpenNothingBehindItAnswers) {
  testing_support::TempDir dir;
  GameRun run(dir.path(), true);
  MachineScript& m = *run.game.current();
  const uint64_t cash = run.game.player->cash;
  // A tap on SPIN lands on the guide's dim; the spin key is held back too.
  platform::Rect r = m.spin_button->object().getComponent<platform::UIRect>()->scaledCanvasRect();
  platform::SceneDriver(*run.scene).click({r.x + r.w / 2, r.y + r.h / 2});
  run.scene->input().push(platform::InputEvent::keyDown(platform::Key::Space));
  run.frames(30);
  EXPECT_FALSE(m.slots_go_up);
  EXPECT_EQ(run.game.player->cash, cash);
}

TEST(FirstVisitGuide, EnterStepsOnAndEscapeSkipsAsTheButtonsDo) {
  testing_support::TempDir dir;
  GameRun run(dir.path(), true);
  FirstVisitGuide& g = *run.game.guide;
  run.scene->input().push(platform::InputEvent::keyDown(platform::Key::Enter));
  run.frames(1);
  EXPECT_EQ(g.step(), 1);
  run.scene->input().push({platform::InputEvent::Kind::Escape, {}, {}});
  run.frames(1);
  EXPECT_FALSE(g.showing());
  EXPECT_TRUE(run.game.settings->values().guideSeen);
  EXPECT_FALSE(run.scene->app().quitRequested());  // the Escape went to the guide, not to the game
}

TEST(FirstVisitGuide, ARunThatDidNotAskStartsAsIfItWereSeenAndLeavesTheFileAlone) {
  testing_support::TempDir dir;
  GameRun run(dir.path(), false, "menu");
  EXPECT_FALSE(run.game.guide->showing());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
  // So a later player's run still gets it.
  GameRun later(dir.path(), true, "menu");
  EXPECT_TRUE(later.game.guide->showing());
}
