// MS-NRBF writer and strict reader for one flat object of primitives.
#include "platform/nrbf.h"

#include <cassert>
#include <cstring>
#include <iterator>
#include <set>
#include <type_traits>

namespace platform::nrbf {

namespace {

// RecordTypeEnum values of the records this layer knows.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
// BinaryTypeEnum: every member here is a primitive.
constexpr uint8_t kBinaryTypePrimitive = 0;

constexpr int32_t kObjectId = 1;
// Must differ from kObjectId: readBody refuses a library id equal to the root's.
constexpr int32_t kLibraryId = 2;

// What the format says of each supported primitive: its name and its size on the wire.
struct TypeInfo {
  PrimitiveType type;
  const char* name;
  std::size_t size;
};
constexpr TypeInfo kTypes[] = {
    {PrimitiveType::Boolean, "Boolean", 1}, {PrimitiveType::Byte, "Byte", 1},
    {PrimitiveType::Double, "Double", 8},   {PrimitiveType::Int16, "Int16", 2},
    {PrimitiveType::Int32, "Int32", 4},     {PrimitiveType::Int64, "Int64", 8},
    {PrimitiveType::SByte, "SByte", 1},     {PrimitiveType::Single, "Single", 4},
    {PrimitiveType::UInt16, "UInt16", 2},   {PrimitiveType::UInt32, "UInt32", 4},
    {PrimitiveType::UInt64, "UInt64", 8},
};

// The entry of a PrimitiveTypeEnum code, or null for one this layer does not read.
const TypeInfo* infoOf(uint8_t code) {
  for (const TypeInfo& t : kTypes)
    if (static_cast<uint8_t>(t.type) == code) return &t;
  return nullptr;
}

// Only for a type listed in kTypes, since the null that infoOf gives for others is dereferenced
// here. readBody checks each code with infoOf before a value is read.
std::size_t sizeOf(PrimitiveType t) { return infoOf(static_cast<uint8_t>(t))->size; }

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so it must lie inside the string before the
    // loop below reads it.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each count of extra bytes; a lower one is an overlong
    // form. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which passes the minimum 0x80, while C0
    // 80 gives 0 and is refused. Index 0 is never used, because ASCII bytes are skipped earlier.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// ---- writing ----

class Out {
 public:
  void u8(uint8_t v) { bytes.push_back(v); }
  // Writes the low n bytes of v, lowest first: le(300, 4) gives 2C 01 00 00. n must not exceed 8,
  // or the shift would reach the width of v.
  void le(uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
  // LengthPrefixedString: the byte length in 7-bit groups, low group first.
  void lps(const std::string& s) {
    assert(validUtf8(s) && "NRBF strings are UTF-8");
    assert(s.size() <= INT32_MAX && "NRBF string too long");
    auto n = static_cast<uint32_t>(s.size());
    // The body runs at least once, so an empty string still gets its single zero length byte. A
    // length of 300 leaves 44 in the low group and 2 above it, written as AC 02; the high bit says
    // that another group follows.
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      u8(n ? (b | 0x80) : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // Writes the bare value without a type code; write() has put the codes in an earlier run. The
  // alternative held sets the width, so it has to agree with the size kTypes gives, by which the
  // reader steps.
  void value(const Value& v) {
    std::visit(
        [this](auto x) {
          using T = decltype(x);
          if constexpr (std::is_same_v<T, bool>) {
            u8(x ? 1 : 0);
          } else if constexpr (std::is_same_v<T, float>) {
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            le(bits, 4);
          } else if constexpr (std::is_same_v<T, double>) {
            uint64_t bits;
            std::memcpy(&bits, &x, 8);
            le(bits, 8);
          } else {
            // A negative value is sign-extended to 64 bits first, and the bytes above its own size
            // are then dropped: an int16_t of -2 goes out as FE FF.
            le(static_cast<uint64_t>(x), sizeof(T));  // two's complement keeps the low bytes
          }
        },
        v);
  }
  std::vector<unsigned char> bytes;
};

// ---- reading ----

class In {
 public:
  In(const unsigned char* d, std::size_t n) : d_(d), n_(n) {}

  std::size_t pos() const { return pos_; }
  std::size_t left() const { return n_ - pos_; }
  const std::string& error() const { return error_; }

  // Keeps only the first reason, with the position at the time of the call, so callers set pos_ to
  // the offending byte beforehand. It returns false in every case, which lets a check end with
  // "return fail(...)".
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = "at byte " + std::to_string(pos_) + ": " + why;
    return false;
  }
  bool need(std::size_t n, const char* what) {
    // Compared against what is left rather than as pos_ + n, which could wrap for a huge n. pos_
    // never passes n_, so left() cannot underflow.
    if (left() >= n) return true;
    return fail(std::string("stream ends inside ") + what + " (" + std::to_string(n) + " bytes needed, " +
                std::to_string(left()) + " left)");
  }
  // The base of every fixed-size read. On a short stream neither v nor pos_ changes and the error
  // is already recorded, so callers just pass the false on.
  bool le(uint64_t& v, std::size_t n, const char* what) {
    if (!need(n, what)) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(d_[pos_ + i]) << (8 * i);
    pos_ += n;
    return true;
  }
  bool u8(uint8_t& v, const char* what) {
    uint64_t x;
    if (!le(x, 1, what)) return false;
    v = static_cast<uint8_t>(x);
    return true;
  }
  bool i32(int32_t& v, const char* what) {
    uint64_t x;
    if (!le(x, 4, what)) return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(x));
    return true;
  }
  // A record type byte that must be `expected`.
  bool record(uint8_t expected, const char* name) {
    uint8_t t;
    if (!u8(t, name)) return false;
    if (t == expected) return true;
    // Step back onto the type byte, so that the reported offset is that of the wrong record and
    // not the byte after it.
    --pos_;
    return fail(std::string("expected ") + name + " (record type " + std::to_string(expected) +
                "), found record type " + std::to_string(t));
  }
  bool lps(std::string& s, const char* what) {
    // Errors in the prefix are reported at its first byte, so its position is kept while the
    // groups are consumed.
    std::size_t start = pos_;
    uint32_t len = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (!u8(b, what)) return false;
      // Five groups carry 35 bits; a length is a non-negative Int32, so the
      // fifth group holds at most 3 bits and never continues.
      if (i == 4 && (b & 0xF8)) {
        pos_ = start;
        return fail(std::string("length prefix of ") + what + " exceeds Int32");
      }
      // Groups arrive low first: AC 02 gives 0x2C, then 2 << 7 = 256, together 300. The largest
      // length accepted is FF FF FF FF 07, which is INT32_MAX.
      len |= uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) {
        // A final group of zero adds nothing, so 80 00 is refused as a longer spelling of 0. A
        // lone 00 is the proper empty string, hence the test on i.
        if (i > 0 && b == 0) {
          pos_ = start;
          return fail(std::string("length prefix of ") + what + " is not in its shortest form");
        }
        break;
      }
    }
    // Checked before the assign, so a claimed length can neither read past the buffer nor cause an
    // allocation larger than the input.
    if (len > left()) {
      return fail(std::string("stream ends inside ") + what + " (" + std::to_string(len) +
                  " bytes claimed, " + std::to_string(left()) + " left)");
    }
    s.assign(reinterpret_cast<const char*>(d_ + pos_), len);
    // pos_ has not moved yet, so this error points at the start of the text.
    if (!validUtf8(s)) return fail(std::string(what) + " is not valid UTF-8");
    pos_ += len;
    return true;
  }
  // Reads as many bytes as the type takes and stores them as the matching variant alternative. The
  // casts below matter for more than width: the type assigned picks the alternative, and through
  // it what typeOf later reports.
  bool value(PrimitiveType t, Value& v, const std::string& member) {
    std::string what = "value of member '" + member + "'";
    uint64_t x;
    if (!le(x, sizeOf(t), what.c_str())) return false;
    switch (t) {
      case PrimitiveType::Boolean:
        if (x > 1) {
          pos_ -= 1;
          return fail(what + " is a Boolean of " + std::to_string(x) + " (must be 0 or 1)");
        }
        v = x == 1;
        break;
      case PrimitiveType::Byte:
        v = static_cast<uint8_t>(x);
        break;
      case PrimitiveType::SByte:
        // Narrowing keeps the low bits and takes the sign from them: the byte FF arrives as x =
        // 255 and becomes -1.
        v = static_cast<int8_t>(x);
        break;
      case PrimitiveType::Int16:
        v = static_cast<int16_t>(x);
        break;
      case PrimitiveType::UInt16:
        v = static_cast<uint16_t>(x);
        break;
      case PrimitiveType::Int32:
        v = static_cast<int32_t>(x);
        break;
      case PrimitiveType::UInt32:
        v = static_cast<uint32_t>(x);
        break;
      case PrimitiveType::Int64:
        v = static_cast<int64_t>(x);
        break;
      case PrimitiveType::UInt64:
        v = x;
        break;
      case PrimitiveType::Single: {
        auto bits = static_cast<uint32_t>(x);
        float f;
        std::memcpy(&f, &bits, 4);
        v = f;
        break;
      }
      case PrimitiveType::Double: {
        double f;
        std::memcpy(&f, &x, 8);
        v = f;
        break;
      }
    }
    return true;
  }

 private:
  const unsigned char* d_;
  std::size_t n_;
  std::size_t pos_ = 0;
  std::string error_;
};

// The records after the header; `rootId` is the object the header names.
bool readBody(In& in, int32_t rootId, ClassRecord& out) {
  // Fills `out` as it goes, so after a failure it holds a partial record; read() discards that.
  // The checks follow the byte order of the stream, and the first one that fails ends the reading.
  int32_t libraryId;
  if (!in.record(kBinaryLibrary, "BinaryLibrary")) return false;
  if (!in.i32(libraryId, "LibraryId")) return false;
  // The library and the object share one id space, so equal ids would be ambiguous. Other values
  // than the ones write() uses are accepted.
  if (libraryId <= 0 || libraryId == rootId) {
    in.fail("LibraryId " + std::to_string(libraryId) + " is not a positive id apart from the root's");
    return false;
  }
  if (!in.lps(out.libraryName, "LibraryName")) return false;

  if (!in.record(kClassWithMembersAndTypes, "ClassWithMembersAndTypes")) return false;
  int32_t objectId, count;
  if (!in.i32(objectId, "ObjectId")) return false;
  if (objectId != rootId) return in.fail("ObjectId " + std::to_string(objectId) + " is not the root id");
  if (!in.lps(out.className, "class Name")) return false;
  if (!in.i32(count, "MemberCount")) return false;
  // Each member takes at least a name byte, two type bytes and a value byte.
  if (count < 0) return in.fail("MemberCount " + std::to_string(count) + " is negative");
  // Bounds the count by the input before the resize below, so a short stream cannot demand a huge
  // vector. With 40 bytes left, a count of 10 passes and 11 is refused. Dividing also avoids a
  // multiplication that might overflow.
  if (std::size_t(count) > in.left() / 4)
    return in.fail("stream ends inside the members (MemberCount " + std::to_string(count) +
                   " needs at least " + std::to_string(4 * std::size_t(count)) + " bytes, " +
                   std::to_string(in.left()) + " left)");

  out.members.resize(std::size_t(count));
  // find() returns the first match, so a repeated name would hide the later member; such a stream
  // is refused.
  std::set<std::string> seen;
  for (Member& m : out.members) {
    if (!in.lps(m.name, "MemberName")) return false;
    if (!seen.insert(m.name).second) return in.fail("member name '" + m.name + "' repeats");
  }
  // The format stores members by column: all names, all binary types, all primitive types, the
  // library id, then all values. Each column therefore needs its own pass in the same member
  // order.
  for (Member& m : out.members) {
    uint8_t bt;
    if (!in.u8(bt, "BinaryTypeEnum")) return false;
    if (bt != kBinaryTypePrimitive)
      return in.fail("member '" + m.name + "' has binary type " + std::to_string(bt) + ", not Primitive (0)");
  }
  // Member derives its type from the value it holds, so the codes are kept here until the values
  // are reached.
  std::vector<PrimitiveType> types;
  for (Member& m : out.members) {
    uint8_t pt;
    if (!in.u8(pt, "PrimitiveTypeEnum")) return false;
    if (!infoOf(pt))
      return in.fail("member '" + m.name + "' has unsupported primitive type " + std::to_string(pt));
    types.push_back(static_cast<PrimitiveType>(pt));
  }
  int32_t classLibrary;
  if (!in.i32(classLibrary, "class LibraryId")) return false;
  if (classLibrary != libraryId)
    return in.fail("class names library " + std::to_string(classLibrary) + ", the stream defines only " +
                   std::to_string(libraryId));

  for (std::size_t i = 0; i < out.members.size(); ++i)
    if (!in.value(types[i], out.members[i].value, out.members[i].name)) return false;

  if (!in.record(kMessageEnd, "MessageEnd")) return false;
  // Whatever follows the end record makes the whole stream invalid, even when the object itself
  // was read in full.
  if (in.left()) return in.fail(std::to_string(in.left()) + " bytes follow MessageEnd");
  return true;
}

}  // namespace

PrimitiveType typeOf(const Value& v) {
  static constexpr PrimitiveType kByIndex[] = {
      PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,  PrimitiveType::Int16,
      PrimitiveType::UInt16,  PrimitiveType::Int32,  PrimitiveType::UInt32, PrimitiveType::Int64,
      PrimitiveType::UInt64,  PrimitiveType::Single, PrimitiveType::Double,
  };
  // Only the number of entries is checked. The order of kByIndex must be kept in step with the
  // alternatives of Value by hand, or values would be written under the wrong code.
  static_assert(std::size(kByIndex) == std::variant_size_v<Value>);
  return kByIndex[v.index()];
}

const char* typeName(PrimitiveType t) {
  const TypeInfo* info = infoOf(static_cast<uint8_t>(t));
  return info ? info->name : "?";
}

// A linear search in member order. The pointer goes into `members`, so it lasts only until that
// vector is changed or destroyed.
const Member* ClassRecord::find(std::string_view name) const {
  for (const Member& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

std::vector<unsigned char> write(const ClassRecord& record) {
  Out out;
  out.u8(kSerializedStreamHeader);
  out.i32(kObjectId);  // RootId
  out.i32(-1);         // HeaderId: no remoting headers
  out.i32(1);          // MajorVersion
  out.i32(0);          // MinorVersion

  out.u8(kBinaryLibrary);
  out.i32(kLibraryId);
  out.lps(record.libraryName);

  out.u8(kClassWithMembersAndTypes);
  out.i32(kObjectId);
  out.lps(record.className);
  out.i32(static_cast<int32_t>(record.members.size()));
  // One pass per column, in the order in which readBody takes them; merging these loops would
  // interleave the columns and break the stream.
  for (const Member& m : record.members) out.lps(m.name);
  for (std::size_t i = 0; i < record.members.size(); ++i) out.u8(kBinaryTypePrimitive);
  for (const Member& m : record.members) out.u8(static_cast<uint8_t>(m.type()));
  out.i32(kLibraryId);
  for (const Member& m : record.members) out.value(m.value);

  out.u8(kMessageEnd);
  // A member of a local object is not moved implicitly on return, so without the move the bytes
  // would be copied.
  return std::move(out.bytes);
}

ReadResult read(const unsigned char* data, std::size_t size) {
  ReadResult result;
  In in(data, size);
  int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
  // The chain stops at the first failed read, and the checks below run only while `ok` holds, so
  // they never judge a field that was not read.
  bool ok = in.record(kSerializedStreamHeader, "SerializationHeaderRecord") && in.i32(rootId, "RootId") &&
            in.i32(headerId, "HeaderId") && in.i32(major, "MajorVersion") && in.i32(minor, "MinorVersion");
  if (ok && rootId <= 0) ok = in.fail("RootId " + std::to_string(rootId) + " is not a positive object id");
  if (ok && headerId != -1) ok = in.fail("HeaderId " + std::to_string(headerId) + " is not -1");
  if (ok && (major != 1 || minor != 0))
    ok = in.fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
  if (ok) ok = readBody(in, rootId, result.record);
  if (!ok) {
    // Drops whatever was read before the failure. Every failing path goes through In::fail, so the
    // error is never empty here and ok() gives false.
    result.record = ClassRecord{};
    result.error = in.error();
  }
  return result;
}

}  // namespace platform::nrbf
