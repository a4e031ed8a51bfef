// The quest kinds and which events each one counts.
#include "quests/quest_type.h"

#include <iterator>
#include <utility>

namespace {

// The lookup by kind, the lookup by name and the list for messages all read this one table, so a
// new QuestKind needs a row here. Without one, questKindName returns an empty string and
// questKindOf refuses the name.
constexpr std::pair<QuestKind, const char*> kKindNames[] = {
    {QuestKind::Spins, "spins"},          {QuestKind::LineWin, "line_win"},     {QuestKind::BigWin, "big_win"},
    {QuestKind::EpicWin, "epic_win"},     {QuestKind::FreeSpins, "free_spins"}, {QuestKind::Multiplier, "multiplier"},
    {QuestKind::WinsInARow, "wins_in_a_row"},
};

}  // namespace

const char* questKindName(QuestKind kind) {
  for (auto [k, name] : kKindNames)
    if (k == kind) return name;
  return "";
}

// Writes `kind` only on a match; on false the caller's value stays as it was.
bool questKindOf(std::string_view name, QuestKind& kind) {
  for (auto [k, n] : kKindNames)
    if (name == n) {
      kind = k;
      return true;
    }
  return false;
}

std::string questKindNames() {
  std::string out;
  const std::size_t n = std::size(kKindNames);
  // The separator goes in front of a name: none at i = 0, " or " at the last (i = 6 of seven), a
  // comma otherwise.
  for (std::size_t i = 0; i < n; ++i)
    out += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string("\"") + kKindNames[i].second + "\"";
  return out;
}

bool QuestType::counts(const PlayEvent& e, int32_t streak) const {
  if (!machine.empty() && e.machine != machine) return false;
  using K = PlayEvent::Kind;
  switch (kind) {
    case QuestKind::Spins: return e.kind == K::PaidSpin;
    case QuestKind::LineWin: return e.kind == K::LineWin && e.symbol == symbol && e.count >= atLeast;
    case QuestKind::BigWin: return e.kind == K::BigWin;
    case QuestKind::EpicWin: return e.kind == K::EpicWin;
    case QuestKind::FreeSpins: return e.kind == K::FreeSpinsAwarded;
    case QuestKind::Multiplier: return e.kind == K::MultiplierCollected && e.factor == factor;
    // Equality makes a long run count once: with length 3, a streak of 3 counts, while 4 and 5 do
    // not.
    case QuestKind::WinsInARow: return e.kind == K::SpinEvaluated && e.won && streak == length;
  }
  return false;
}
