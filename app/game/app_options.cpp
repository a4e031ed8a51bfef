// The flag table and its reader. Numbers are whole decimal numbers from 0 up;
// anything else (a sign, a fraction, trailing letters, a number too large)
// is refused with the flag's name, so a typo never runs with a default.
#include "app/game/app_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "platform/message_catalogue.h"
#include "player/game_settings.h"
#include "ui/words.h"

namespace {

// Puts a bar between names, for the help text and the refusals: "a" and "b" give "a|b", an empty
// list gives "". The bar goes in only once `s` holds something.
template <typename Names>
std::string joined(const Names& names) {
  std::string s;
  for (const auto& m : names) {
    if (!s.empty()) s += '|';
    s += m;
  }
  return s;
}

// "" or what is wrong with `value` as a whole number from 0 up.
std::string readCount(const std::string& value, uint64_t& out) {
  if (value.empty()) return "needs a whole number, got nothing";
  if (value[0] == '-') return "must not be negative, got " + value;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return "needs a whole number, got '" + value + "'";
    uint64_t digit = uint64_t(c - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap round silently. With n =
    // 1844674407370955161 the digit 5 still fits (it gives UINT64_MAX exactly), while for 6 the
    // bound drops to 1844674407370955160 and the number is refused.
    if (n > (UINT64_MAX - digit) / 10) return "number too large: " + value;
    n = n * 10 + digit;
  }
  // `out` is written only once the whole text has passed, so a refused value leaves it as it was.
  out = n;
  return {};
}

// The returned reader holds a pointer to a member, not to an object, so one shared table can fill
// whichever AppOptions it is handed. A 0 is stored as a value and stays distinct from a flag that
// was not given.
std::function<std::string(AppOptions&, const std::string&)> count(
    std::optional<uint64_t> AppOptions::*field) {
  return [field](AppOptions& o, const std::string& v) {
    uint64_t n = 0;
    std::string why = readCount(v, n);
    if (why.empty()) o.*field = n;
    return why;
  };
}

// A count of 1 or more: 0 would mean "no limit" to the run loop.
std::function<std::string(AppOptions&, const std::string&)> positive(
    std::optional<uint64_t> AppOptions::*field) {
  return [field](AppOptions& o, const std::string& v) {
    uint64_t n = 0;
    std::string why = readCount(v, n);
    // Tested only after a successful read: a refused text also leaves n at 0, and its own message
    // must not be replaced by this one.
    if (why.empty() && n == 0) why = "must be at least 1, got 0";
    if (why.empty()) o.*field = n;
    return why;
  };
}

std::function<std::string(AppOptions&, const std::string&)> text(std::string AppOptions::*field) {
  return [field](AppOptions& o, const std::string& v) {
    // An empty string in AppOptions stands for "not given", so storing one would make the flag
    // vanish without a word.
    if (v.empty()) return std::string("needs a value, got an empty one");
    o.*field = v;
    return std::string();
  };
}

// A switch can only turn its field on. The value is ignored here because parseCommandLine has
// already refused one given with '='.
std::function<std::string(AppOptions&, const std::string&)> toggle(bool AppOptions::*field) {
  return [field](AppOptions& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

// The options in the result keep their defaults: whatever was read before the exit is dropped, so
// a half-read command line never reaches the caller.
ParsedCommandLine exitWith(int code, std::string out, std::string error) {
  ParsedCommandLine p;
  p.run = false;
  p.exitCode = code;
  p.out = std::move(out);
  p.error = std::move(error);
  return p;
}

// The words quoted come from the command line and may hold line breaks or
// control codes: written escaped, the refusal stays one line.
ParsedCommandLine bad(const std::string& flag, const std::string& why) {
  return exitWith(2, {}, "reelside: " + oneLine(flag) + ": " + oneLine(why) + " (see reelside --help)");
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. parseCommandLine relies on its order not changing, as it finds a flag's CLI11 option and
// its count by the row's index.
const std::vector<FlagRule>& appFlags() {
  static const std::vector<FlagRule> flags = {
      {"--headless", "", "run with no window and no sound, on the simulated clock",
       toggle(&AppOptions::headless)},
      {"--seed", "N", "seed the random numbers (the same seed plays the same game)",
       count(&AppOptions::seed)},
      {"--frames", "N", "stop after N frames (1 or more)", positive(&AppOptions::frames)},
      {"--screenshot", "FILE.png", "save the window's last frame as a PNG (not with --headless)",
       text(&AppOptions::screenshot)},
      {"--data-dir", "DIR", "keep the save file in DIR", text(&AppOptions::dataDir)},
      {"--mute", "", "play no sound", toggle(&AppOptions::mute)},
      {"--machine", "NAME", "start on that slot machine (a machine of the game data)", text(&AppOptions::machine)},
      {"--screen", "NAME", "start on that screen: " + std::string(kMenuScreen) + ", a machine, or " + joined(kScreensAfterMachines),
       text(&AppOptions::screen)},
      {"--autoplay", "N", "play N spins by themselves", count(&AppOptions::autoplay)},
      {"--claim-quests", "", "while autoplaying, claim every finished quest",
       toggle(&AppOptions::claimQuests)},
      {"--guide", "", "open the first visit's guide (if not seen) even headless or with --screenshot",
       toggle(&AppOptions::guide)},
      {"--cash", "N", "start with N cash", count(&AppOptions::cash)},
      {"--spin-log", "FILE", "write one line per spin to FILE", text(&AppOptions::spinLog)},
      {"--export-sounds", "DIR", "write the game's sounds to DIR as WAV files",
       text(&AppOptions::exportSounds)},
      {"--record", "FILE", "write the seed, the start and every input of this run to FILE", text(&AppOptions::record)},
      {"--replay", "FILE", "play the run recorded in FILE instead of the player's input", text(&AppOptions::replay)},
      {"--bonus", "lottery|wheel|chests|shop", "open that bonus game and play it by itself (--autoplay N rounds)",
       [](AppOptions& o, const std::string& v) {
         for (const char* g : {"lottery", "wheel", "chests", "shop"})
           if (v == g) {
             o.bonus = v;
             return std::string();
           }
         return "unknown bonus game '" + v + "' (want one of lottery|wheel|chests|shop)";
       }},
      {"--tickets", "N", "start with N lottery tickets", count(&AppOptions::tickets)},
      {"--diamonds", "N", "start with N diamonds", count(&AppOptions::diamonds)},
      {"--chests", "N", "start with N chests", [](AppOptions& o, const std::string& v) {
         uint64_t n = 0;
         std::string why = readCount(v, n);
         // Unlike the rows for tickets and diamonds, this one has an upper bound, that of a signed
         // 32-bit number: 2147483647 passes and 2147483648 is refused before anything is stored.
         if (why.empty() && n > uint64_t(INT32_MAX)) why = "must be at most 2147483647, got " + v;
         if (why.empty()) o.chests = n;
         return why;
       }},
      {"--language", "LIST", "speak the first shipped language of LIST (\"pl\", \"de,pl,en\") unless the options chose one",
       [](AppOptions& o, const std::string& v) {
         // The browser's list passes as it is: "pl-PL,en-US" asks for pl, then en.
         o.languages.clear();
         std::size_t from = 0;
         // `<=` gives the text after a last comma its turn too: for "pl," the second round starts
         // at 3, the size, reads an empty code and refuses the list. An empty list is refused the
         // same way.
         while (from <= v.size()) {
           // After the last comma find gives npos, which min turns into the end of the text;
           // `from` then becomes size + 1 and the loop ends.
           std::size_t end = std::min(v.find(',', from), v.size());
           std::string code = v.substr(from, end - from);
           // Drops the region: "pl-PL" and "pl_PL" both become "pl". Without a separator the code
           // stays whole.
           code = code.substr(0, code.find_first_of("-_"));
           // The cast matters: tolower is undefined for a negative char, which a byte outside
           // ASCII can be.
           for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
           // Blanks are not trimmed, so "de, pl" is refused for its " pl". Codes already stored do
           // no harm, because the caller drops the options on a refusal.
           if (code.size() < 2 || code.size() > 3 || code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
             return "expected language codes parted by commas (\"pl\", \"de,pl,en\"), got '" + v + "'";
           o.languages.push_back(code);
           from = end + 1;
         }
         return std::string();
       }},
      {"--game-data", "FILE", "load the game data from FILE instead of the shipped data/game.json",
       text(&AppOptions::gameData)},
  };
  return flags;
}

// Built from the same table the parser reads, so a new row shows up here by itself. Only --help
// and --version, which have no row, are added by hand.
std::string usageText() {
  std::string s =
      "Usage: reelside [options]\n"
      "Reelside, a casino game played with play money only.\n\n"
      "Options:\n";
  auto line = [&](const std::string& left, const std::string& help) {
    std::string l = "  " + left;
    // Help texts start at column 28. "  --seed N" is padded up to it; a left side of 28 characters
    // or more, such as the one for --bonus, gets two blanks instead and pushes its help to the
    // right.
    if (l.size() < 28)
      l.resize(28, ' ');
    else
      l += "  ";
    s += l + help + "\n";
  };
  for (const FlagRule& f : appFlags()) line(f.name + (f.valueName.empty() ? "" : " " + f.valueName), f.help);
  line("--help", "show this text");
  line("--version", "show the version");
  return s;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  // CLI11 matches the flags and collects their values; the game's own rules
  // then read the values and word the messages, reporting the first problem
  // in command-line order.
  CLI::App app{"Reelside, a casino game played with play money only.", "reelside"};
  app.set_help_flag();  // --help and --version are answered below, in their place on the line
  app.allow_extras();   // unknown flags and stray words are reported by name below
  std::vector<CLI::Option*> options;
  // Adds one option per row, in table order, so options[k] belongs to flags[k]. Allowing zero
  // values and keeping repeats lets a missing value or a doubled flag pass CLI11, to be refused
  // below in the game's own words; allow_extra_args(false) stops a flag from taking more than one
  // word.
  for (const FlagRule& f : appFlags()) {
    if (f.valueName.empty())
      options.push_back(app.add_flag(f.name));
    else
      options.push_back(app.add_option(f.name)
                            ->expected(0, 1)
                            ->allow_extra_args(false)
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
  }
  try {
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));  // CLI11 reads a reversed list
  } catch (const CLI::ParseError&) {
    // Only a switch given a value gets here; it is named in its place below.
  }

  ParsedCommandLine result;
  AppOptions& o = result.options;
  const std::vector<FlagRule>& flags = appFlags();
  std::vector<std::size_t> seen(flags.size(), 0);  // occurrences of each flag so far
  // --help and --version answer only a command line that is right as a whole:
  // "--version --bogus" is still a bad command line.
  bool help = false, version = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    // Refuses stray words, single-dash flags other than -h, and a bare "--".
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) return bad(arg, "unexpected argument");

    std::size_t eq = arg.find('=');
    // Without '=' eq is npos and the name is the whole word. "--help=1" also comes this way and is
    // refused as unknown, since --help has no row.
    std::string name = arg.substr(0, eq);
    std::size_t k = 0;
    while (k < flags.size() && flags[k].name != name) ++k;
    if (k == flags.size()) return bad(name, "unknown option");
    const FlagRule& flag = flags[k];
    std::size_t occurrence = seen[k]++;
    // Twice is a mistake either way: the last would win without a word.
    if (occurrence > 0) return bad(name, "is given twice");

    std::string value;
    if (flag.valueName.empty()) {
      if (eq != std::string::npos) return bad(name, "takes no value");
    } else {
      const std::vector<std::string>& values = options[k]->results();
      value = occurrence < values.size() ? values[occurrence] : std::string();
      // Without '=' the value is the next word, unless that is a flag:
      // "--seed --mute" lacks the seed.
      if (eq == std::string::npos) {
        // The last test makes sure that CLI11 took the very word about to be skipped; otherwise
        // the walk over `args` and the collected values would part ways.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || value != args[i + 1])
          return bad(name, "needs a value (" + flag.valueName + ")");
        // Steps over the value, which would otherwise be refused as a stray word on the next
        // round. A value after '=' is part of this word and needs no step.
        ++i;
      }
    }
    if (value.find_first_of("\r\n") != std::string::npos)
      return bad(name, "must not hold a line break, got '" + value + "'");
    if (std::string why = flag.apply(o, value); !why.empty()) return bad(name, why);
  }
  // With both flags given, --help wins whatever their order.
  if (help) return exitWith(0, usageText(), {});
  if (version) return exitWith(0, std::string("reelside ") + REELSIDE_VERSION + "\n", {});
  // Naming the same machine with both flags is allowed. Whether the name exists is not known yet;
  // checkAgainstGameData tests that later.
  if (!o.machine.empty() && !o.screen.empty() && o.machine != o.screen)
    return bad("--screen", "names another screen than --machine " + o.machine);
  // `o.autoplay` asks whether the flag was given, not whether it is above 0, so --autoplay 0 is
  // refused here too. The same holds for the tests of it below.
  if (o.autoplay && !o.screen.empty() && o.machine.empty() && isOtherScreen(o.screen))
    return bad("--autoplay", "plays a machine, not the " + o.screen + " screen");
  if (!o.replay.empty()) {
    // The replay file names the seed and the start; a second source would
    // make it play another game.
    const std::pair<bool, const char*> clashes[] = {{o.seed.has_value(), "--seed"},   {!o.machine.empty(), "--machine"},
                                                    {!o.screen.empty(), "--screen"},  {o.cash.has_value(), "--cash"},
                                                    {o.autoplay.has_value(), "--autoplay"}, {!o.record.empty(), "--record"},
                                                    {!o.bonus.empty(), "--bonus"}};
    // Names the first clash in the order of this list, not of the command line: "--cash 5 --seed 3
    // --replay f" complains about --seed.
    for (const auto& [given, name] : clashes)
      if (given) return bad(name, "cannot be used with --replay: the replay file says how the run starts");
  }
  if (!o.record.empty() && (o.autoplay || !o.bonus.empty()))
    return bad("--record", "records a player's input and cannot be used with --autoplay or --bonus");
  if (o.headless && !o.screenshot.empty())
    return bad("--screenshot", "needs a window and cannot be used with --headless");
  if (o.claimQuests && !o.autoplay) return bad("--claim-quests", "needs --autoplay");
  return result;
}

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program's name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

std::optional<std::string> chooseDataDir(const AppOptions& options, std::string& temporaryOut,
                                         std::string& error) {
  // Cleared first, so that after any return a non-empty `temporaryOut` means a directory was made
  // by this call.
  temporaryOut.clear();
  if (!options.dataDir.empty()) return options.dataDir;
  if (!options.headless && options.replay.empty()) return std::string();
  std::error_code ec;
  // The error_code form reports a failure instead of throwing, and /tmp then takes its place.
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "reelside-XXXXXX").string();
  // mkdtemp needs the six X's at the end and overwrites them in place, so after success `templ`
  // holds the real directory's name.
  if (!::mkdtemp(templ.data())) {
    error = "cannot make a temporary data directory in " + base.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  temporaryOut = templ;
  return templ;
}

std::string checkAgainstGameData(const AppOptions& o, const GameData& data) {
  std::vector<std::string> machines;
  for (const MachineData& m : data.machines) machines.push_back(m.machine_name);
  // Uses bad() only for its wording and takes the line out of it, so these refusals read like
  // those of the parser. --machine is checked before --screen.
  if (!o.machine.empty() && !data.machine(o.machine))
    return bad("--machine", "unknown machine '" + o.machine + "' (the game data has " + joined(machines) + ")").error;
  // A screen passes as one of the fixed screens or as a machine of the data, so both kinds must
  // fail before it is refused.
  if (!o.screen.empty() && !isOtherScreen(o.screen) && !data.machine(o.screen))
    return bad("--screen", "unknown screen '" + o.screen + "' (want one of " + joined(screenNames(data)) + ")").error;
  return {};
}

bool offersGuide(const AppOptions& o) {
  // Comes first because --guide overrides every condition below, --frames included.
  if (o.guide) return true;
  return !o.headless && o.replay.empty() && o.record.empty() && o.screenshot.empty() && !o.autoplay && !o.frames &&
         o.bonus.empty();
}

// A --language list replaces the system's languages as a whole; the two are never merged. An empty
// list can only mean the flag was not given, as its reader refuses an empty value.
void speakRunLanguage(platform::AppServices& app, const AppOptions& options) {
  words::setLanguage(words::chooseLanguage(GameSettings::ChosenLanguage(app),
                                           options.languages.empty() ? platform::systemLanguages() : options.languages));
}
