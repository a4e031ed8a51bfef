// QuestType: one entry of the quest catalogue, and PlayEvent: what the
// machines tell the quests. Each quest names a kind of event and the
// parameters an event must meet (a machine, a symbol and a run length, a
// multiplier's factor, a streak's length); the quest layer counts, in every
// slot, the events its quest's kind takes. The quest key is also the
// quest's title. The catalogue itself is designer data (data/game.json "quests").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Something that happened on a machine.
struct PlayEvent {
  enum class Kind {
    PaidSpin,             // a spin took its stake
    SpinEvaluated,        // a spin was evaluated; `won`: it paid
    LineWin,              // a payline of `count` equal `symbol`s from reel 0
    BigWin,               // the big-win count opened (8 stakes or more)
    EpicWin,              // the big-win count reached its top tier (15 stakes)
    FreeSpinsAwarded,     // the bonus meter filled
    MultiplierCollected,  // a multiplier of `factor` lit up
  };
  Kind kind;
  std::string_view machine;
  std::string_view symbol = {};
  int32_t count = 0;
  int32_t factor = 0;
  bool won = false;
};

// The kinds of quest, each counting one kind of event.
enum class QuestKind {
  Spins,        // "spins": paid spins
  LineWin,      // "line_win": paylines of `symbol`, `atLeast` long or longer
  BigWin,       // "big_win": big wins
  EpicWin,      // "epic_win": big wins that reach the top tier
  FreeSpins,    // "free_spins": free-spin awards
  Multiplier,   // "multiplier": multipliers of `factor` collected
  WinsInARow,   // "wins_in_a_row": `length` paying spins in a row on one machine
};

// The kind's name in the game data, and the kind of a name (false: none).
const char* questKindName(QuestKind kind);
bool questKindOf(std::string_view name, QuestKind& kind);
// Every kind's name, quoted, for a message: "\"spins\", ... or \"wins_in_a_row\"".
std::string questKindNames();

struct QuestType {
  std::string key;          // the quest key, also the title: "Lemon tree!"
  std::string description;  // shown under the title
  int32_t needed = 1;       // events that finish the quest
  float minutes = 1;        // the time limit
  int64_t reward = 0;       // base reward, paid times the player's level
  QuestKind kind = QuestKind::Spins;
  std::string machine;      // the machine whose events count; empty: any machine
  std::string symbol;       // LineWin: the symbol of the line
  int32_t atLeast = 3;      // LineWin: the shortest run that counts (3, 4 or 5)
  int32_t factor = 0;       // Multiplier: the factor collected
  int32_t length = 0;       // WinsInARow: the paying spins in a row that count once

  // Whether `event` counts for this quest; `streak` is the machine's paying
  // spins in a row, the event's spin included.
  bool counts(const PlayEvent& event, int32_t streak) const;
};
