// The game data file: the shipped file loads, and a damaged one is refused
// with one line that names the bad field.
#include "app/game/game_data.h"
#include "support/game_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/source_paths.h"

// Drives loadGameData and parseGameData from good data to refused data. Both give a result that
// tests false on failure and put the reason in the caller's error string, so the tests check the
// two together. Most refusals start from the shipped JSON, damage one thing and look for the
// field's path in the message. The table limits and the file size are also tried at the limit
// itself, where loading must succeed. The last two tests work on real paths, because what they
// check is decided from the file and not from its text.
TEST(GameData, ShippedFileLoadsWithItsMachines) {
  std::string error;
  auto d = loadGameData(testing_support::sourceDir() + "/data/game.json", error);
  // Stops the test when nothing was loaded, since every later line reads through d. The three
  // pointer checks that follow do the same for the machines, which are dereferenced without
  // another test.
  ASSERT_TRUE(d) << error;
  ASSERT_NE(d->machine("classic"), nullptr);
  ASSERT_NE(d->machine("miami"), nullptr);
  ASSERT_NE(d->machine("soccer"), nullptr);
  // Each machine carries the symbols its rules test.
  auto has = [&](const char* machine, const char* symbol) {
    // Taken by reference from the loaded data, which outlives the lambda's calls. The machine name
    // must be one of the three checked above, because the pointer is used unchecked.
    const auto& s = d->machine(machine)->strip;
    return std::find(s.begin(), s.end(), symbol) != s.end();
  };
  // Each symbol is its own expectation with its name in the output, so one run lists every symbol
  // that is gone from the strip and does not stop at the first.
  for (const char* s : {"lemon", "grapes", "seven", "bell", "lucky"}) EXPECT_TRUE(has("classic", s)) << s;
  for (const char* s : {"kostka", "flaming", "miami_x2", "miami_x3", "miami_x5", "lucky"}) EXPECT_TRUE(has("miami", s)) << s;
  for (const char* s : {"soccer_number_one", "soccer_green_wings", "star", "ball"}) EXPECT_TRUE(has("soccer", s)) << s;
  // A sound left out and a sound the game does not know are both refused at load, as the damage
  // cases below show. The count therefore changes only together with the game's own list of
  // sounds, not by an edit to the data file alone.
  EXPECT_EQ(d->soundVolumes.size(), 11u);
  // Index 63 is the 64th place on the strip. Adding or removing a symbol before it in the shipped
  // file shifts the pictures and can break this line, though the file still loads.
  EXPECT_EQ(d->stripPictures(*d->machine("miami"))[63].name(), "miami_x2");
  // The soccer machine's triple bars, drawn as a three-bar tile.
  EXPECT_TRUE(has("soccer", "triple_bar"));
  EXPECT_EQ(d->symbols.at("triple_bar").look()->text, "BAR\nBAR\nBAR");
  // The machines' names, as the quest descriptions use them.
  EXPECT_EQ(d->machine("classic")->title, "Zedozaz Azadev");
  EXPECT_EQ(d->machine("miami")->title, "Zodov Overe");
  EXPECT_EQ(d->machine("soccer")->title, "Zozuru Veduviz");
}

// Each case gives a label, a change to the JSON and text the refusal must carry. Some texts are
// only the start of a message, such as "must be between", so the exact range may change without
// touching the case. The indices follow the shipped order: machine 0 is classic, 1 is miami and 2
// is soccer. Reordering machines or quests in the data means revisiting these cases.
TEST(GameData, DamageIsNamed) {
  // Every case needs its own undamaged JSON: one below erases machine 2, and later ones still
  // write to machines[2]. A change should break a single rule, or an earlier check may answer with
  // another field's name.
  testing_support::expectEachDamageNamed({
      {"unknown symbol", [](auto& j) { j["machines"][1]["strip"][4] = "lemn"; },
       "machines[1].strip[4]: unknown symbol \"lemn\""},
      {"pay not a number", [](auto& j) { j["machines"][0]["trojka"] = "a lot"; },
       "machines[0].trojka: must be a number"},
      {"negative cash", [](auto& j) { j["wallet"]["cash"] = -5; },
       "wallet.cash: must be a whole number, 0 or more"},
      {"missing speed", [](auto& j) { j["machines"][2].erase("spin_speed"); },
       "machines[2].spin_speed: is missing"},
      {"bar beyond full", [](auto& j) { j["wallet"]["expBarSize"] = 1.5; },
       "wallet.expBarSize: must be between 0 and 1"},
      {"volume of an unknown sound", [](auto& j) { j["sounds"]["Klick"] = 0.5; },
       "sounds.Klick: is not a sound of the game"},
      {"missing sound", [](auto& j) { j["sounds"].erase("Blob"); }, "sounds.Blob: is missing"},
      {"bad identifier", [](auto& j) { j["adverts"]["store_id"] = "12a4567"; },
       "adverts.store_id: must be seven decimal digits"},
      {"bad colour", [](auto& j) { j["symbols"]["lemon"]["fill"] = "yellow"; },
       "symbols.lemon.fill: must be a colour"},
      {"empty strip", [](auto& j) { j["machines"][0]["strip"] = nlohmann::json::array(); },
       "machines[0].strip: must be a non-empty list"},
      {"machine twice", [](auto& j) { j["machines"][1]["machine_name"] = "classic"; },
       "machines[1].machine_name: \"classic\" appears twice"},
      // Names from the file are written escaped: the message stays one line
      // and carries no terminal control codes.
      {"line break in a symbol name", [](auto& j) { j["machines"][2]["strip"][20] = "soccer_green_w\ngs"; },
       "machines[2].strip[20]: unknown symbol \"soccer_green_w\\ngs\""},
      {"escape code in a sound name", [](auto& j) { j["sounds"]["\x1b[2J"] = 0.5; },
       "sounds.\\x1b[2J: is not a sound of the game"},
      {"two machine levels", [](auto& j) { j["menu"]["requiredLv"]["miami"] = {3, 15}; },
       "menu.requiredLv.miami: must be a list of three player levels"},
      {"levels going down", [](auto& j) { j["menu"]["requiredLv"]["soccer"] = {7, 20, 12}; },
       "menu.requiredLv.soccer[2]: must not be below the level before it"},
      {"levels of no machine", [](auto& j) { j["menu"]["requiredLv"]["no-such-machine"] = {1, 2, 3}; },
       "menu.requiredLv.no-such-machine: is not a machine of the game"},
      {"missing machine levels", [](auto& j) { j["menu"]["requiredLv"].erase("classic"); }, "menu.requiredLv.classic: is missing"},
      {"one unlock level", [](auto& j) { j["menu"]["unlockLevels"] = {3}; },
       "menu.unlockLevels: must be a list of 2 player levels, one for each machine icon after the first"},
      {"an unlock level for no icon",
       [](auto& j) {
         // With soccer gone two machines remain, so one unlock level is wanted while the shipped
         // list still has two. Its required levels and its quests must go as well: left in place,
         // they would be faults of their own, naming a machine the game does not have, and could
         // be reported instead of the unlock levels.
         j["machines"].erase(2);
         j["menu"]["requiredLv"].erase("soccer");
         testing_support::dropQuestsOfMissingMachines(j);
       },
       "menu.unlockLevels: must be a list of 1 player levels"},
      {"level 0", [](auto& j) { j["wallet"]["level"] = 0; }, "wallet.level: must be at least 1"},
      {"two social entries", [](auto& j) { j["social"]["entries"].erase(2); }, "social.entries: must be a list of three"},
      {"nameless entry", [](auto& j) { j["social"]["entries"][1]["name"] = ""; }, "social.entries[1].name: must not be empty"},
      {"no messages", [](auto& j) { j["social"]["messages"] = nlohmann::json::array(); },
       "social.messages: must be a non-empty list"},
      {"loud default volume", [](auto& j) { j["options"]["volume"] = 2; }, "options.volume: must be between 0 and 1"},
      {"a reason bubble gone at once", [](auto& j) { j["options"]["reasonBubbleSeconds"] = 0; },
       "options.reasonBubbleSeconds: must be between 0.2 and 10"},
      {"autoplay of no spins", [](auto& j) { j["options"]["autoplaySpins"][1] = 0; },
       "options.autoplaySpins[1]: must be a whole number from 1 to 10000"},
      {"unknown poster", [](auto& j) { j["machines"][2]["poster"] = "goalie"; }, "machines[2].poster: unknown symbol \"goalie\""},
      // A machine is whole or refused, its missing field named.
      {"no stakes", [](auto& j) { j["machines"][0].erase("stakes"); }, "machines[0].stakes: is missing"},
      {"no bonus symbol", [](auto& j) { j["machines"][1].erase("bonus_symbol"); }, "machines[1].bonus_symbol: is missing"},
      {"no multipliers", [](auto& j) { j["machines"][1].erase("multipliers"); }, "machines[1].multipliers: is missing"},
      {"no icon", [](auto& j) { j["machines"][2].erase("icon"); }, "machines[2].icon: is missing"},
      {"no title", [](auto& j) { j["machines"][1].erase("title"); }, "machines[1].title: is missing"},
      {"no subtitle", [](auto& j) { j["machines"][1].erase("subtitle"); }, "machines[1].subtitle: is missing"},
      {"no theme", [](auto& j) { j["machines"][0].erase("theme"); }, "machines[0].theme: is missing"},
      {"no stated return", [](auto& j) { j["machines"][0].erase("return_percent"); }, "machines[0].return_percent: is missing"},
      {"no poster", [](auto& j) { j["machines"][2].erase("poster"); }, "machines[2].poster: is missing"},
      {"no top stake", [](auto& j) { j["machines"][0]["stakes"][2].erase("top"); }, "machines[0].stakes[2].top: is missing"},
      {"two stake tiers", [](auto& j) { j["machines"][0]["stakes"].erase(2); }, "machines[0].stakes: must be a list of 3 stake tiers"},
      {"a stake of nothing", [](auto& j) { j["machines"][0]["stakes"][0]["base"] = 0; },
       "machines[0].stakes[0].base: must be at least 1"},
      {"a top off the steps", [](auto& j) { j["machines"][1]["stakes"][0]["top"] = 2600; },
       "machines[1].stakes[0].top: must be the base plus a whole number of steps (1000 + n x 500)"},
      {"a top below the base", [](auto& j) { j["machines"][1]["stakes"][1]["top"] = 1000; },
       "machines[1].stakes[1].top: must not be below the base (500000)"},
      {"unknown bonus symbol", [](auto& j) { j["machines"][2]["bonus_symbol"] = "goalie"; },
       "machines[2].bonus_symbol: unknown symbol \"goalie\""},
      {"a multiplier of 1", [](auto& j) { j["machines"][1]["multipliers"][0]["factor"] = 1; },
       "machines[1].multipliers[0].factor: must be from 2 to 100"},
      {"one factor twice", [](auto& j) { j["machines"][1]["multipliers"][2]["factor"] = 3; },
       "machines[1].multipliers[2].factor: another multiplier of this machine has the factor 3"},
      {"the bonus symbol as a multiplier", [](auto& j) { j["machines"][1]["multipliers"][0]["symbol"] = "lucky"; },
       "machines[1].multipliers[0].symbol: \"lucky\" is the bonus symbol"},
      {"four multipliers",
       [](auto& j) { j["machines"][1]["multipliers"].push_back({{"symbol", "star"}, {"factor", 10}}); },
       "machines[1].multipliers[3]: one multiplier too many: a machine has at most 3"},
      {"a machine named as a screen", [](auto& j) { j["machines"][2]["machine_name"] = "shop"; },
       "machines[2].machine_name: \"shop\" is the name of another screen of the game"},
      {"a machine name with a space", [](auto& j) { j["machines"][2]["machine_name"] = "big soccer"; },
       "machines[2].machine_name: \"big soccer\" may hold only small letters, digits, '_' and '-'"},
      // A quest names its kind and what the kind needs.
      {"a quest of no kind", [](auto& j) { j["quests"][0].erase("kind"); }, "quests[0].kind: is missing"},
      {"a quest of an unknown kind", [](auto& j) { j["quests"][1]["kind"] = "jackpot"; },
       "quests[1].kind: must be \"spins\", \"line_win\""},
      {"a line quest of no symbol", [](auto& j) { j["quests"][2].erase("symbol"); }, "quests[2].symbol: is missing"},
      {"a line quest of an unknown symbol", [](auto& j) { j["quests"][2]["symbol"] = "lemn"; },
       "quests[2].symbol: unknown symbol \"lemn\""},
      {"a line of two", [](auto& j) { j["quests"][3]["atLeast"] = 2; }, "quests[3].atLeast: must be 3, 4 or 5"},
      {"a quest on no machine", [](auto& j) { j["quests"][0]["machine"] = "no-such-machine"; },
       "quests[0].machine: \"no-such-machine\" is not a machine of the game"},
      {"a multiplier quest of no factor", [](auto& j) { j["quests"][11].erase("factor"); }, "quests[11].factor: is missing"},
      {"wins in a row of no length", [](auto& j) { j["quests"][0] = {{"key", "Streak!"}, {"description", "Win twice"},
                                                                     {"needed", 1}, {"minutes", 5}, {"reward", 100},
                                                                     {"kind", "wins_in_a_row"}}; },
       "quests[0].length: is missing"},
      {"no quests", [](auto& j) { j.erase("quests"); }, "quests: is missing"},
      {"too few quests to draw from",
       [](auto& j) {
         // The right side is built as a new array of copies before the old list is replaced, so
         // reading from the list being assigned is fine. Three quests is one below the minimum of
         // four, which tests the boundary itself.
         j["quests"] = {j["quests"][0], j["quests"][1], j["quests"][2]};
       },
       "quests: must be a list of at least 4 quests"},
      {"quest key twice", [](auto& j) { j["quests"][5]["key"] = "Lemon tree!"; },
       "quests[5].key: \"Lemon tree!\" appears twice"},
      {"quest needing nothing", [](auto& j) { j["quests"][2]["needed"] = 0; },
       "quests[2].needed: must be at least 1"},
      {"quest without time", [](auto& j) { j["quests"][0]["minutes"] = 0; },
       "quests[0].minutes: must be between"},
      {"negative base reward", [](auto& j) { j["quests"][1]["reward"] = -10; },
       "quests[1].reward: must be a whole number, 0 or more"},
      {"gift every second", [](auto& j) { j["gift"]["intervalSeconds"] = 1; }, "gift.intervalSeconds: must be at least 60"},
      {"gift once a month", [](auto& j) { j["gift"]["intervalSeconds"] = 2592000; },
       "gift.intervalSeconds: must be at most 604800"},
      {"gift of nothing", [](auto& j) { j["gift"]["amount"] = 0; }, "gift.amount: must be 1 or more"},
      {"gift without an amount", [](auto& j) { j["gift"].erase("amount"); }, "gift.amount: is missing"},
      {"negative video cooldown", [](auto& j) { j["adverts"]["rewardedCooldownSeconds"] = -1; },
       "adverts.rewardedCooldownSeconds: must be between 0 and 86400"},
  });
  // JSON that breaks off after a key, so the parser fails before any field can be checked and the
  // message has no field path to give.
  std::string error;
  EXPECT_FALSE(parseGameData("{ \"wallet\": ", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  // The same error string is used again. The earlier message has no reason to hold this path, so
  // finding it below shows that the second call wrote its own message.
  EXPECT_FALSE(loadGameData("/nonexistent/game.json", error));
  EXPECT_NE(error.find("/nonexistent/game.json"), std::string::npos);
}

// Numbers out of every range, written into the text since no JSON library
// writes them: each is refused with one line, never an abort.
TEST(GameData, OutOfRangeNumbersAreRefusedWithOneLine) {
  // One replacement in the text: the first field found after the start of within gets the new
  // value, and message is a part of the expected refusal.
  struct Case {
    const char* within;  // the object whose "key": value is replaced in the shipped text
    // Written with its quotation marks, so the search matches a whole key and not the tail of a
    // longer one.
    const char* field;
    const char* value;
    const char* message;
  };
  // These match the compact form that dump() writes, with no space after the colon. Pretty-printed
  // text would not contain them.
  const char* wallet = "\"wallet\":{";
  const char* machines = "\"machines\":[";
  // The values fail at different stages. 1e400 is too large for a double, so the JSON parser
  // itself rejects it. 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer
  // holds, and 1e19 is read as a floating-point number; both parse and are then refused as cash.
  // 4294967296 is 2^32, one above the highest level. 1e38 and -0.5 are ordinary numbers that only
  // a range check can stop.
  const Case cases[] = {
      {wallet, "\"expBarSize\"", "1e400", "not valid game data"},
      {wallet, "\"expBarSize\"", "-1e400", "not valid game data"},
      {wallet, "\"cash\"", "1e400", "not valid game data"},
      {wallet, "\"cash\"", "18446744073709551616", "wallet.cash: must be a whole number"},
      {wallet, "\"cash\"", "1e19", "wallet.cash: must be a whole number"},
      {wallet, "\"level\"", "4294967296", "wallet.level: must be at most 4294967295"},
      {machines, "\"spin_speed\"", "1e38", "machines[0].spin_speed: must be between"},
      {machines, "\"trojka\"", "-0.5", "machines[0].trojka: must be between"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    std::string text = testing_support::shippedGameJson().dump();
    // Searching from the enclosing object keeps a key of the same name earlier in the text from
    // being changed. For the machines it lands on the first one that has the field, hence
    // machines[0] in the messages.
    std::size_t scope = text.find(c.within);
    ASSERT_NE(scope, std::string::npos);
    std::size_t at = text.find(c.field, scope);
    ASSERT_NE(at, std::string::npos);
    // The value runs from the colon to the next comma or closing brace, so this works for plain
    // numbers only; a list or a string with a comma would be cut in the middle. For example
    // "cash":500, becomes "cash":1e400, with the comma kept.
    std::size_t colon = text.find(':', at), end = text.find_first_of(",}", colon);
    text.replace(colon + 1, end - colon - 1, c.value);
    std::string error;
    EXPECT_FALSE(parseGameData(text, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The message must hold no line break, whichever stage refused the number.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Tables past the size at which a round stops taking its designed time
// (the lottery's landing, a strip's scroll and draw, the hand-out's search,
// the shop's screen) are refused at the first entry too many.
TEST(GameData, TablesPastTheirLimitsAreNamed) {
  // Fills a list up to size with copies of its first entry and leaves a longer list alone. The
  // entry is copied first because a reference into the list could dangle once push_back moves its
  // storage.
  auto repeat = [](nlohmann::json& list, std::size_t size) {
    nlohmann::json first = list[0];
    while (list.size() < size) list.push_back(first);
  };
  // Each list is made one longer than allowed, so the index in the message equals the limit: 17
  // prizes are refused at prizes[16], 513 symbols at strip[512].
  testing_support::expectEachDamageNamed({
      {"17 lottery cards",
       [&](auto& j) {
         repeat(j["lottery"]["prizes"], 17);
         j["lottery"]["prizes"][16]["weight"] = 5;
       },
       "lottery.prizes[16]: one prize too many: there are at most 16"},
      {"a strip of 513 symbols", [&](auto& j) { repeat(j["machines"][1]["strip"], 513); },
       "machines[1].strip[512]: one symbol too many: a strip holds at most 512"},
      {"101 quests",
       [&](auto& j) {
         // The list's size ends the loop, while i only numbers the new keys. Each copy needs a key
         // of its own, since a repeated key is refused too and could hide the message about the
         // limit.
         for (int i = 0; j["quests"].size() < 101; ++i) {
           nlohmann::json q = j["quests"][0];
           q["key"] = "quest " + std::to_string(i);
           j["quests"].push_back(q);
         }
       },
       "quests[100]: one quest too many: there are at most 100"},
      {"7 offers", [&](auto& j) { repeat(j["shop"]["offers"], 7); },
       "shop.offers[6]: one offer too many: the shop shows at most 6"},
  });
  // At the limits the data is good.
  nlohmann::json j = testing_support::shippedGameJson();
  // The same filling, one entry shorter. Together with the refusals above this fixes each of these
  // limits from both sides, so a check that is off by one fails in one place or the other.
  repeat(j["lottery"]["prizes"], 16);
  j["lottery"]["prizes"][15]["weight"] = 5;
  repeat(j["machines"][1]["strip"], 512);
  // Quest keys must differ here as well, or the data would be refused for a repeated key although
  // the count is allowed.
  for (int i = 0; j["quests"].size() < 100; ++i) {
    nlohmann::json q = j["quests"][0];
    q["key"] = "quest " + std::to_string(i);
    j["quests"].push_back(q);
  }
  std::string error;
  EXPECT_TRUE(parseGameData(j.dump(), error)) << error;
}

// What is not a plain file is refused by what it is, at once: nothing waits
// on a FIFO with no writer, and nothing reads a device or a pipe that may
// never end.
TEST(GameData, OnlyAPlainFileIsRead) {
  testing_support::TempDir dir;
  const std::string fifo = (dir.path() / "fifo.json").string();
  // The owner may read and write the FIFO, so a refusal cannot come from missing permission.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int pipeEnds[2];
  // pipeEnds[0] is the read end and pipeEnds[1] the write end. Both stay open until the loop is
  // over.
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string json = testing_support::shippedGameJson().dump();
  // The text must be at least 1000 bytes long for this write. As the write end stays open, a
  // loader that did read the pipe would get these bytes and then wait for an end that does not
  // come.
  ASSERT_EQ(::write(pipeEnds[1], json.data(), 1000), 1000);  // the pipe's buffer takes it without a reader
  // Names a descriptor this process already has open, so the path leads to the pipe only while the
  // read end is open.
  const std::string pipePath = "/dev/fd/" + std::to_string(pipeEnds[0]);
  const struct {
    std::string path, message;
  } cases[] = {
      {fifo, fifo + ": is a FIFO (a pipe), not a game data file"},
      {pipePath, pipePath + ": is a FIFO (a pipe), not a game data file"},
      {"/dev/zero", "/dev/zero: is a device, not a game data file"},
      {"/dev/null", "/dev/null: is a device, not a game data file"},
      {dir.path().string(), dir.path().string() + ": is a directory, not a game data file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(loadGameData(c.path, error)) << c.path;
    // The whole message is compared here, not a part of it, so any change to the wording or to the
    // path in front must be made in the table too.
    EXPECT_EQ(error, c.message);
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// A huge file is refused before it is read; one at the limit is read (and
// here refused for its content, which proves it was read).
TEST(GameData, FileOverTheSizeLimitIsRefusedUnread) {
  testing_support::TempDir dir;
  std::string file = (dir.path() / "game.json").string();
  {
    // The inner block closes the stream, so all bytes are in the file before it is loaded.
    std::ofstream out(file, std::ios::binary);
    // The padding alone is as long as the limit, so the file exceeds it by exactly the length of
    // the JSON text, however the shipped data grows.
    std::string padding(kMaxGameDataBytes, ' ');
    out << testing_support::shippedGameJson().dump() << padding;
  }
  std::string error;
  EXPECT_FALSE(loadGameData(file, error));
  EXPECT_NE(error.find("more than a game data file can be"), std::string::npos) << error;
  // A directory is named as one and not judged by its size.
  EXPECT_FALSE(loadGameData(dir.path().string(), error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  // Cuts off as many bytes as the JSON text is long. While that text fits within the limit, only
  // spaces are lost, and JSON allows spaces after the value.
  std::filesystem::resize_file(file, kMaxGameDataBytes);
  EXPECT_TRUE(loadGameData(file, error)) << error;  // the shipped text plus spaces is still good data
}
