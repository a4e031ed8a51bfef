// The options' language switch: a press chooses the next shipped language,
// kept in settings.json and spoken from the next start; the switch names the
// language in its own words and says when it speaks.
#include <gtest/gtest.h>

#include <string>

#include "app/game/app_options.h"
#include "platform/scene.h"
#include "player/game_settings.h"
#include "support/game_fixture.h"
#include "ui/words.h"

using testing_support::GameFixture;

TEST(LanguageOption, APressChoosesTheNextLanguageForTheNextStart) {
  words::setLanguage("en");
  GameFixture f("options");
  f.frames(2);
  platform::SceneObject* toggle = f.scene->find("Toggle Language");
  platform::SceneObject* note = f.scene->find("Language Note");
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(note, nullptr);
  auto picture = [&] { return toggle->getComponent<platform::UIImage>()->picture.look()->text; };
  auto noteText = [&] { return note->getComponent<platform::UIText>()->text(); };
  EXPECT_EQ(picture(), "ENGLISH");
  EXPECT_EQ(noteText(), "");

  ASSERT_TRUE(toggle->getComponent<platform::UIButton>()->press());
  f.frames(2);
  EXPECT_EQ(f.game.settings->values().language, "pl");
  EXPECT_EQ(picture(), "POLSKI");
  EXPECT_EQ(noteText(), "OD NASTĘPNEGO URUCHOMIENIA") << "told in the language chosen";
  EXPECT_EQ(words::language(), "en") << "this run keeps its language";
  f.scene->app().waitUntilWritten();
  EXPECT_EQ(GameSettings::ChosenLanguage(f.scene->app()), "pl");

  // The next start speaks it, whatever the system asks for.
  AppOptions options;
  options.languages = {"en"};
  speakRunLanguage(f.scene->app(), options);
  EXPECT_EQ(words::language(), "pl");
  words::setLanguage("en");

  // Round the list and back: English again, and no note.
  ASSERT_TRUE(toggle->getComponent<platform::UIButton>()->press());
  f.frames(2);
  EXPECT_EQ(f.game.settings->values().language, "en");
  EXPECT_EQ(picture(), "ENGLISH");
  EXPECT_EQ(noteText(), "");
}
