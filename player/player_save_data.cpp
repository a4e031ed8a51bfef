// PlayerSaveData: the wallet's five saved values and their MS-NRBF coding.
#include "player/player_save_data.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "player/player_script.h"

#ifndef REELSIDE_LIBRARY_NAME
#define REELSIDE_LIBRARY_NAME "Reelside"
#endif

namespace {

using platform::nrbf::PrimitiveType;

// The members in file order; a file that differs in any of them is not ours.
struct Layout {
  const char* name;
  PrimitiveType type;
};
constexpr Layout kLayout[] = {
    {"cash", PrimitiveType::UInt64},          {"diamonds", PrimitiveType::UInt64},
    {"loteryTickets", PrimitiveType::UInt64}, {"level", PrimitiveType::UInt32},
    {"expBarSize", PrimitiveType::Single},
};

// The short name must keep the whole library name below 128 bytes, so that
// its length prefix is one byte and the file keeps its documented size.
static_assert(sizeof(REELSIDE_LIBRARY_NAME) - 1 <= 72, "REELSIDE_LIBRARY_NAME is longer than 72 characters");

}  // namespace

PlayerSaveData::PlayerSaveData(const PlayerScript& playerScript)
    : cash(playerScript.cash),
      diamonds(playerScript.diamonds),
      loteryTickets(playerScript.loteryTickets),
      level(playerScript.level),
      expBarSize(playerScript.expBarSize) {}

std::string PlayerSaveData::libraryName() {
  return std::string(REELSIDE_LIBRARY_NAME) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

platform::nrbf::ClassRecord PlayerSaveData::toRecord() const {
  return {kClassName,
          libraryName(),
          {{"cash", cash},
           {"diamonds", diamonds},
           {"loteryTickets", loteryTickets},
           {"level", level},
           {"expBarSize", expBarSize}}};
}

std::vector<unsigned char> PlayerSaveData::encode() const { return platform::nrbf::write(toRecord()); }

PlayerSaveData::Decoded PlayerSaveData::decode(const platform::nrbf::ClassRecord& record,
                                               std::optional<PlayerSaveData>& out, std::string& why) {
  out.reset();
  if (record.className != kClassName) return Decoded::OtherClass;
  const auto& m = record.members;
  if (m.size() != std::size(kLayout)) {
    why = "PlayerSaveData has " + std::to_string(m.size()) + " members, expected " +
          std::to_string(std::size(kLayout));
    return Decoded::WrongMembers;
  }
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i].name != kLayout[i].name || m[i].type() != kLayout[i].type) {
      why = "PlayerSaveData member " + std::to_string(i) + " is '" + m[i].name + "' of type " +
            platform::nrbf::typeName(m[i].type()) + ", expected '" + kLayout[i].name + "' of type " +
            platform::nrbf::typeName(kLayout[i].type);
      return Decoded::WrongMembers;
    }
  }
  PlayerSaveData d;
  d.cash = std::get<uint64_t>(m[0].value);
  d.diamonds = std::get<uint64_t>(m[1].value);
  d.loteryTickets = std::get<uint64_t>(m[2].value);
  d.level = std::get<uint32_t>(m[3].value);
  d.expBarSize = std::get<float>(m[4].value);
  // Values the game never writes are damage, as a wrong member is; the bar
  // alone is kept within 0 to 1 on loading, as the wallet keeps it in play.
  if (d.level == 0) {
    why = "PlayerSaveData level is 0; levels count from 1";
    return Decoded::WrongMembers;
  }
  if (!std::isfinite(d.expBarSize)) {
    why = "PlayerSaveData expBarSize is " + std::string(std::isnan(d.expBarSize) ? "not a number" : "infinite");
    return Decoded::WrongMembers;
  }
  d.expBarSize = std::clamp(d.expBarSize, 0.0f, 1.0f);
  out = d;
  return Decoded::Record;
}
