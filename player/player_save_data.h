// PlayerSaveData: the record of the save file: the five numbers of the wallet
// that survive a restart (cash, diamonds, lottery tickets, level, the fill of
// the experience bar), and its coding as one MS-NRBF object.
// Depends on platform/nrbf.h; built from a PlayerScript.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf.h"

class PlayerScript;

class PlayerSaveData {
 public:
  uint64_t cash = 0;
  uint64_t diamonds = 0;
  uint64_t loteryTickets = 0;
  uint32_t level = 0;
  float expBarSize = 0;  // the experience bar's fill, 0 to 1

  // Copies the five values from the wallet as they stand (an absent bar counts as empty).
  explicit PlayerSaveData(const PlayerScript& playerScript);

  // The class name the file records.
  static constexpr const char* kClassName = "PlayerSaveData";
  // The library name the file records: the build's short name plus the fixed version text.
  static std::string libraryName();

  // The record as an object of class "PlayerSaveData" with its members in file order.
  platform::nrbf::ClassRecord toRecord() const;
  // The complete save file.
  std::vector<unsigned char> encode() const;

  // What decode() makes of a well-formed object.
  enum class Decoded { Record, OtherClass, WrongMembers };
  // Takes an object of class "PlayerSaveData" (any library name, so a renamed
  // build still reads its players' saves) whose members are exactly the five,
  // in order and of their types, with a level of 1 or more and a finite bar
  // (kept within 0 to 1). On WrongMembers `why` names the fault.
  static Decoded decode(const platform::nrbf::ClassRecord& record, std::optional<PlayerSaveData>& out,
                        std::string& why);

 private:
  PlayerSaveData() = default;
};
