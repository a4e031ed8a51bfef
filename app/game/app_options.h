// AppOptions: the command line of the reelside executable. The flags live in
// one table (name, value, help, how the value is read), so a new flag is one
// more row; CLI11 matches them and collects their values, the table's rules
// read the values. A bad flag gets one line on stderr that names it and exit code 2.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  std::optional<uint64_t> seed;      // unset: a fixed seed headless, a fresh one in a window
  std::optional<uint64_t> frames;    // stop after this many frames
  std::string screenshot;            // windowed only: PNG of the last frame shown
  std::string dataDir;               // empty: the game's XDG data dir (a fresh temporary one headless)
  bool mute = false;                 // play no sound at all
  std::string machine;               // a machine of the game data; empty for the menu
  std::string screen;                // start screen by name (menu, a machine, lottery, ..., shop); empty for the menu
  std::optional<uint64_t> autoplay;  // spins to play by themselves
  bool claimQuests = false;          // autoplay also claims finished quests
  std::optional<uint64_t> cash;      // cash to start with
  std::string spinLog;               // file to write one line per spin to
  std::string exportSounds;          // directory to write the game's sounds to as WAV files
  std::string record;                // file to write the run's input to, for --replay
  std::string replay;                // file of input to play instead of the player's
  std::string bonus;                 // "lottery", "wheel", "chests" or "shop": play that bonus game by itself
  std::optional<uint64_t> tickets;   // lottery tickets to start with
  std::optional<uint64_t> diamonds;  // diamonds to start with
  std::optional<uint64_t> chests;    // chests to start with (at most 2147483647)
  std::string gameData;              // game data file to load instead of the shipped one
  bool guide = false;                // open the first visit's guide even on a run that would not
  std::vector<std::string> languages;  // the languages asked for in place of the system's, best first
};

namespace platform {
class AppServices;
}
// Speaks the run's language from now on: the one chosen in the options (the
// settings of `app`), else the first shipped one that --language asks for,
// or without --language the system (LC_ALL, LC_MESSAGES, LANG), else English.
void speakRunLanguage(platform::AppServices& app, const AppOptions& options);

// Whether the run opens the first visit's guide (when the settings say it was
// not seen): a player's own windowed game does; a headless, replayed,
// recorded, autoplayed, bonus or screenshot run does not, unless --guide asks.
bool offersGuide(const AppOptions& options);

// What the command line asks for.
struct ParsedCommandLine {
  AppOptions options;
  bool run = true;    // false: exit at once with `exitCode`
  int exitCode = 0;   // 0 for --help and --version, 2 for a bad command line
  std::string out;    // text for stdout (help, version)
  std::string error;  // one line for stderr (no newline) when exitCode is 2
};

// One row of the flag table.
struct FlagRule {
  std::string name;       // "--seed"
  std::string valueName;  // "N"; empty for a switch
  std::string help;
  // Stores the value; returns "" or what is wrong with it (the flag is named by the caller).
  std::function<std::string(AppOptions&, const std::string& value)> apply;
};

// The flags reelside understands, in the order --help lists them.
const std::vector<FlagRule>& appFlags();

// Reads `args` (without the program name). Values follow the flag as the next
// argument or after '='. Never exits or prints: the caller does.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine parseCommandLine(int argc, char** argv);

struct GameData;
// The names --machine and --screen take are the game data's, known once it
// is loaded: "" when they name its screens, else the line for stderr (no
// newline), as for a bad flag (exit code 2).
std::string checkAgainstGameData(const AppOptions& options, const GameData& data);

// The --help text.
std::string usageText();

// The data directory a run uses: --data-dir if given; else, headless or for a
// replay, a fresh
// temporary directory (so automated runs never touch the player's own save),
// stored in `temporaryOut`; else "" (the game's own data dir). On failure
// returns nullopt with the reason in `error`.
std::optional<std::string> chooseDataDir(const AppOptions& options, std::string& temporaryOut,
                                         std::string& error);
