// PlayerSaveData: the wallet's five saved values and their MS-NRBF coding.
#include "player/player_save_data.h"

#include <bit>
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
      expBarSize(playerScript.exp_bar ? playerScript.exp_bar->size() : 0.0f) {}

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

namespace {

// The values close the file, in member order and little-endian, followed by
// its one closing byte: 8 + 8 + 8 + 4 + 4 bytes.
constexpr std::size_t kValueBytes = 32;

void appendValues(std::vector<unsigned char>& out, const PlayerSaveData& d) {
  auto put = [&out](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  put(d.cash, 8);
  put(d.diamonds, 8);
  put(d.loteryTickets, 8);
  put(d.level, 4);
  put(std::bit_cast<uint32_t>(d.expBarSize), 4);
}

}  // namespace

std::vector<unsigned char> PlayerSaveData::encode() const {
  // Every save is the same bytes up to the values: those are coded once, by
  // the writer itself, and checked to be all that two different wallets
  // change. Should they not be, every save is coded in full.
  struct Head {
    std::vector<unsigned char> bytes;
    unsigned char end = 0;
  };
  static const Head head = [] {
    PlayerSaveData a, b;
    a.cash = 0x0102030405060708u;
    a.diamonds = 0x1112131415161718u;
    a.loteryTickets = 0x2122232425262728u;
    a.level = 0x31323334u;
    a.expBarSize = 0.3f;
    b.cash = ~a.cash;
    b.diamonds = ~a.diamonds;
    b.loteryTickets = ~a.loteryTickets;
    b.level = ~a.level;
    b.expBarSize = -7.25f;
    const std::vector<unsigned char> fa = platform::nrbf::write(a.toRecord());
    const std::vector<unsigned char> fb = platform::nrbf::write(b.toRecord());
    Head h;
    if (fa.size() != fb.size() || fa.size() < kValueBytes + 1) return h;
    const std::size_t n = fa.size() - kValueBytes - 1;
    std::vector<unsigned char> va(fa.begin(), fa.begin() + std::ptrdiff_t(n)), vb = va;
    appendValues(va, a);
    appendValues(vb, b);
    va.push_back(fa.back());
    vb.push_back(fb.back());
    if (va != fa || vb != fb) return h;
    h.bytes.assign(fa.begin(), fa.begin() + std::ptrdiff_t(n));
    h.end = fa.back();
    return h;
  }();
  if (head.bytes.empty()) return platform::nrbf::write(toRecord());
  std::vector<unsigned char> out;
  out.reserve(head.bytes.size() + kValueBytes + 1);
  out.assign(head.bytes.begin(), head.bytes.end());
  appendValues(out, *this);
  out.push_back(head.end);
  return out;
}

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
  out = d;
  return Decoded::Record;
}
