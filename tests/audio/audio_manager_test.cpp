// AudioManager: one source per named sound made on creation, and Play by exact
// name on the real frame loop (one voice per name, first entry of a name wins).
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

AudioClipPtr clipNamed(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(480, 0.25f);
  return c;
}

// Runs `action` in its frame tick of frame `atFrame`, as a game part would.
struct Caller : ComponentOf<Caller> {
  uint64_t atFrame = 2;
  std::function<void()> action;
  void frameTick() override {
    if (scene().loop().frameCount() == atFrame && action) action();
  }
};

struct Entry {
  std::string name, clip;
  float volume;
};

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManager& build(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) manager.sounds.push_back({e.name, clipNamed(e.clip), nullptr, e.volume});
    return manager;
  }

  Scene scene;
  SceneDriver driver{scene};
  SceneObject& obj = scene.createObject("Audio Manager");
  AudioManager& manager = obj.addComponent<AudioManager>();
};

TEST_F(AudioManagerTest, CreationGivesEachEntryItsOwnSourceWithClipAndVolume) {
  build({{"Click", "click", 0.5f}, {"Blob", "blob", 1.0f}, {"Click", "click-2", 0.25f}});
  for (const Sound& s : manager.sounds) EXPECT_EQ(s.source, nullptr);
  driver.runFrames(1);
  ASSERT_EQ(obj.componentCount(), 4u);  // the manager and three sources
  for (std::size_t i = 0; i < manager.sounds.size(); ++i) {
    const Sound& s = manager.sounds[i];
    SCOPED_TRACE(s.clip->name);
    ASSERT_NE(s.source, nullptr);
    EXPECT_EQ(&s.source->object(), &obj);
    EXPECT_EQ(s.source->clip, s.clip);
    EXPECT_EQ(s.source->volume, s.volume);
  }
  EXPECT_NE(manager.sounds[0].source, manager.sounds[2].source);  // even for a shared name
  EXPECT_TRUE(scene.audioRecord().played().empty());              // creating plays nothing
}

TEST_F(AudioManagerTest, AManagerShownLaterMakesItsSourcesWhenItsObjectWakes) {
  driver.runFrames(1);
  SceneObject& late = scene.createObject("Late");
  late.setActive(false);
  AudioManager& m = late.addComponent<AudioManager>();
  m.sounds.push_back({"Blob", clipNamed("blob"), nullptr, 0.7f});
  EXPECT_EQ(m.sounds[0].source, nullptr);
  late.setActive(true);
  ASSERT_NE(m.sounds[0].source, nullptr);
  m.Play("Blob");
  ASSERT_EQ(scene.audioRecord().played().size(), 1u);
  EXPECT_EQ(scene.audioRecord().played()[0].clip, "blob");
  EXPECT_FLOAT_EQ(scene.audioRecord().played()[0].volume, 0.7f);
}

struct Heard {
  std::string clip;
  int voice;  // plays with the same number must share a voice, different numbers must not
};

struct PlayCase {
  const char* what;
  std::vector<Entry> table;
  std::vector<std::string> calls;  // all in one frame tick
  std::vector<Heard> heard;
};

const PlayCase kPlayCases[] = {
    {"one name", {{"Blob", "blob", 1}}, {"Blob"}, {{"blob", 0}}},
    {"same name twice in a frame restarts one voice",
     {{"Blob", "blob", 1}, {"Click", "click", 1}},
     {"Blob", "Blob"},
     {{"blob", 0}, {"blob", 0}}},
    {"three winning lines on one tick sound as one",
     {{"Win Coins", "coins", 1}},
     {"Win Coins", "Win Coins", "Win Coins"},
     {{"coins", 0}, {"coins", 0}, {"coins", 0}}},
    {"letter case matches nothing", {{"Blob", "blob", 1}}, {"blob", "BLOB"}, {}},
    {"trailing or leading space matches nothing", {{"Blob", "blob", 1}}, {"Blob ", " Blob"}, {}},
    {"unknown and empty names play nothing", {{"Blob", "blob", 1}}, {"Boom", ""}, {}},
    {"of two entries named alike only the first plays",
     {{"Click", "first", 1}, {"Click", "second", 1}},
     {"Click", "Click"},
     {{"first", 0}, {"first", 0}}},
    {"different names mix on their own voices",
     {{"Click", "click", 1}, {"Woosh1", "woosh", 1}, {"Blob", "blob", 1}},
     {"Blob", "Click", "Woosh1", "Blob"},
     {{"blob", 0}, {"click", 1}, {"woosh", 2}, {"blob", 0}}},
    {"an empty table plays nothing", {}, {"Click"}, {}},
};

TEST_F(AudioManagerTest, PlayCases) {
  for (const PlayCase& c : kPlayCases) {
    SCOPED_TRACE(c.what);
    Scene s;
    SceneObject& o = s.createObject("Audio Manager");
    AudioManager& m = o.addComponent<AudioManager>();
    for (const Entry& e : c.table) m.sounds.push_back({e.name, clipNamed(e.clip), nullptr, e.volume});
    Caller& caller = s.createObject("Caller").addComponent<Caller>();
    caller.action = [&] {
      for (const std::string& n : c.calls) m.Play(n);
    };
    SceneDriver(s).runFrames(4);
    const auto& played = s.audioRecord().played();
    ASSERT_EQ(played.size(), c.heard.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
      EXPECT_EQ(played[i].clip, c.heard[i].clip) << "play " << i;
      EXPECT_EQ(played[i].frame, caller.atFrame) << "play " << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_EQ(played[i].voice == played[j].voice, c.heard[i].voice == c.heard[j].voice)
            << "plays " << j << " and " << i;
    }
  }
}

TEST_F(AudioManagerTest, PlayHandsTheEntryVolumeToTheOutput) {
  build({{"Bar Up", "up", 0.3f}, {"Bar Down", "down", 0.9f}});
  driver.runFrames(1);
  manager.Play("Bar Down");
  manager.Play("Bar Up");
  const auto& played = scene.audioRecord().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FLOAT_EQ(played[0].volume, 0.9f);
  EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
}

TEST_F(AudioManagerTest, PlayBeforeCreationIsSilentAndSafe) {
  build({{"Blob", "blob", 1}});
  manager.Play("Blob");  // the scene has not started: no sources yet
  EXPECT_TRUE(scene.audioRecord().played().empty());
}

TEST_F(AudioManagerTest, ACopyPlaysOnItsOwnObjectsVoices) {
  build({{"Blob", "blob", 1}});
  driver.runFrames(1);
  SceneObject& copy = SceneObject::instantiate(obj, scene.root());
  AudioManager* m2 = nullptr;
  for (std::size_t i = 0; i < copy.componentCount(); ++i)
    if (auto* a = dynamic_cast<AudioManager*>(&copy.component(i))) m2 = a;
  ASSERT_NE(m2, nullptr);
  ASSERT_NE(m2->sounds[0].source, nullptr);
  EXPECT_EQ(&m2->sounds[0].source->object(), &copy);
  manager.Play("Blob");
  m2->Play("Blob");
  const auto& played = scene.audioRecord().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_NE(played[0].voice, played[1].voice);
}

}  // namespace

// A table that starts with names only (a window makes its sounds after its
// first frame): a sound played before its turn is made when played, and
// each sound is made once whichever way it is reached first.
TEST_F(AudioManagerTest, NamesOnlySoundsAreMadeWhenFirstPlayedOrPrepared) {
  for (const char* name : {"Click", "Blob"}) {
    auto stub = std::make_shared<AudioClip>();
    stub->name = name;
    manager.sounds.push_back({name, stub, nullptr, 1.0f});
  }
  std::vector<std::string> made;
  manager.makeClip = [&made](const std::string& name) {
    made.push_back(name);
    return clipNamed(name);
  };
  Caller& caller = obj.addComponent<Caller>();
  caller.action = [this] { manager.Play("Blob"); };
  driver.runFrames(3);
  ASSERT_EQ(made, std::vector<std::string>{"Blob"});
  EXPECT_FALSE(manager.sounds[1].clip->samples.empty());
  EXPECT_EQ(manager.sounds[1].source->clip, manager.sounds[1].clip);  // what was played is the made sound
  ASSERT_EQ(scene.audioRecord().played().size(), 1u);

  for (std::size_t i = 0; i < manager.sounds.size(); ++i) manager.prepare(i);
  EXPECT_EQ(made, (std::vector<std::string>{"Blob", "Click"}));  // Blob is not made twice
  EXPECT_EQ(manager.sounds[0].source->clip, manager.sounds[0].clip);
  manager.prepare(7);  // past the table: nothing
  EXPECT_EQ(made.size(), 2u);
}
