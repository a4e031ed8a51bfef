// MS-NRBF (the .NET Remoting Binary Format) for one flat object: a writer and
// a strict reader of a stream that holds a single root object of one class
// whose members are all primitives, defined in one library.
//
// The stream is, in order: SerializationHeaderRecord, BinaryLibrary,
// ClassWithMembersAndTypes, the member values, MessageEnd; little-endian
// throughout, strings as LengthPrefixedString (7-bit encoded length, UTF-8).
// The reader checks every record type, length prefix, type code and count
// and refuses anything else (other records, cut-short streams, trailing
// bytes) with a reason. Depends on the standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::nrbf {

// PrimitiveTypeEnum codes of the primitives this layer reads and writes.
enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// One member value; the alternative held decides its PrimitiveType.
using Value = std::variant<bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t,
                           float, double>;

// The primitive type code that `v` is written with.
PrimitiveType typeOf(const Value& v);
// The type's name as the format documents it ("UInt64", "Single", ...).
const char* typeName(PrimitiveType t);

struct Member {
  std::string name;
  Value value;
  PrimitiveType type() const { return typeOf(value); }
};

// One object: its class, the library that defines the class, and its members in order.
struct ClassRecord {
  std::string className;
  std::string libraryName;
  std::vector<Member> members;

  // The member of that name, or null.
  const Member* find(std::string_view name) const;
};

// Encodes `record` as a complete stream (object id 1, library id 2). Names
// must be valid UTF-8 and member names distinct; this is asserted.
std::vector<unsigned char> write(const ClassRecord& record);

// What read() gives: the record, or an empty record and the reason it was refused.
struct ReadResult {
  ClassRecord record;
  std::string error;  // empty on success; else names the offset and what is wrong
  bool ok() const { return error.empty(); }
};

// Decodes a stream written as write() describes. Never throws on bad input.
ReadResult read(const unsigned char* data, std::size_t size);
inline ReadResult read(const std::vector<unsigned char>& bytes) { return read(bytes.data(), bytes.size()); }

}  // namespace platform::nrbf
