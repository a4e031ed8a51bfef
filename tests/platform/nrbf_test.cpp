// MS-NRBF writer and reader: the record layout on the wire, round trips of
// every primitive, long names whose length prefix takes two bytes, and a
// table of malformed streams that the reader must refuse with a reason.
#include "platform/nrbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace platform::nrbf;
using Bytes = std::vector<unsigned char>;

namespace {

// Four members of different types and widths, shared by the truncation and flipped-byte tests. The
// latter expects exactly four members back, so adding or removing one here means changing that
// number too.
ClassRecord sample() {
  return {"Sample",
          "Lib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null",
          {{"flag", true}, {"count", int32_t(-5)}, {"big", uint64_t(1) << 63}, {"ratio", 0.25f}}};
}

// Compares against bytes written out by hand, since a round trip alone would miss a mistake that
// writer and reader share. Integers are little-endian: -2 as Int32 is FE FF FF FF.
TEST(Nrbf, WritesHeaderLibraryClassValuesAndEndInOrder) {
  ClassRecord r{"C", "L", {{"a", int32_t(-2)}, {"b", true}}};
  const Bytes want = {
      0x00, 1,    0,    0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,   0, 0,   0, 0,  // header, root 1
      0x0C, 2,    0,    0,    0, 1,    'L',                                           // library 2 "L"
      0x05, 1,    0,    0,    0, 1,    'C',  2,    0,    0, 0, 1, 'a', 1, 'b',  // class 1 "C", 2 members
      0,    0,                                                                  // both Primitive
      8,    1,                                                                  // Int32, Boolean
      2,    0,    0,    0,                                                      // in library 2
      0xFE, 0xFF, 0xFF, 0xFF, 1,                                                // -2, true
      0x0B};
  EXPECT_EQ(write(r), want);
}

// Each integer sits at a limit of its type, where a wrong width or sign would change the value.
// NaN is left out because it never equals itself, so the value comparison below would fail.
TEST(Nrbf, EveryPrimitiveRoundTripsExactly) {
  ClassRecord r{"All",
                "Lib",
                {{"bool", false},
                 {"byte", uint8_t(255)},
                 {"sbyte", int8_t(-128)},
                 {"i16", int16_t(-32768)},
                 {"u16", uint16_t(65535)},
                 {"i32", std::numeric_limits<int32_t>::min()},
                 {"u32", std::numeric_limits<uint32_t>::max()},
                 {"i64", std::numeric_limits<int64_t>::min()},
                 {"u64", std::numeric_limits<uint64_t>::max()},
                 {"f", -0.1f},
                 {"d", 1e300},
                 {"inf", std::numeric_limits<float>::infinity()}}};
  ReadResult back = read(write(r));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.record.className, "All");
  EXPECT_EQ(back.record.libraryName, "Lib");
  // Stops here on a mismatch, because the loop indexes both member lists with the same i.
  ASSERT_EQ(back.record.members.size(), r.members.size());
  for (std::size_t i = 0; i < r.members.size(); ++i) {
    EXPECT_EQ(back.record.members[i].name, r.members[i].name);
    // Checked apart from the value, so that a failure shows whether the type tag or the payload
    // went wrong.
    EXPECT_EQ(back.record.members[i].type(), r.members[i].type()) << r.members[i].name;
    EXPECT_EQ(back.record.members[i].value, r.members[i].value) << r.members[i].name;
  }
  EXPECT_EQ(std::get<float>(back.record.find("f")->value), -0.1f);
  EXPECT_EQ(back.record.find("missing"), nullptr);
}

TEST(Nrbf, NaNKeepsItsBits) {
  // The string argument asks for a NaN with a payload of its own, so a reader that returned just
  // some NaN would be noticed.
  float nan = std::nanf("0x123");
  ReadResult back = read(write({"N", "L", {{"x", nan}}}));
  ASSERT_TRUE(back.ok());
  float got = std::get<float>(back.record.members[0].value);
  // Compares memory, because == is false for two NaNs even when their bits match.
  EXPECT_EQ(std::memcmp(&got, &nan, 4), 0);
}

TEST(Nrbf, AnyWellFormedLibraryNameIsAccepted) {
  // 127 and 128 sit on either side of the step from one length byte to two, and 20000 is past
  // 16384 and needs three. The last name has 15 characters in 18 bytes; its prefix must count
  // bytes.
  for (std::string lib : {std::string(), std::string("x"), std::string(127, 'a'), std::string(128, 'b'),
                          std::string(20000, 'c'), std::string("Biblioteka \xC5\xBC\xC3\xB3\xC5\x82w")}) {
    ClassRecord r{"C", lib, {{"v", uint32_t(7)}}};
    Bytes bytes = write(r);
    // 7-bit length groups: one byte below 128, two below 16384, three after.
    std::size_t prefix = lib.size() < 128 ? 1 : lib.size() < 16384 ? 2 : 3;
    // header, library, class record of "C" with member "v", the UInt32, the end
    EXPECT_EQ(bytes.size(), 17 + (5 + prefix + lib.size()) + 19 + 4 + 1);
    // The size check above covers only the writer; reading back shows that the reader joins the
    // length groups in the same way.
    ReadResult back = read(bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.record.libraryName, lib);
  }
}

TEST(Nrbf, ObjectWithoutMembersRoundTrips) {
  // With a member count of 0 there are no names, types or values, so the library id comes straight
  // after the count.
  ReadResult back = read(write({"Empty", "L", {}}));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_TRUE(back.record.members.empty());
}

// Every cut of a good stream is refused, and says it ended early.
TEST(Nrbf, EveryTruncationIsRefused) {
  Bytes good = write(sample());
  // Runs from the empty stream up to one that lacks just its last byte, the end record. The full
  // length is left out because that stream is valid.
  for (std::size_t n = 0; n < good.size(); ++n) {
    ReadResult r = read(good.data(), n);
    EXPECT_FALSE(r.ok()) << n;
    EXPECT_NE(r.error.find("stream ends inside"), std::string::npos) << n << ": " << r.error;
    EXPECT_TRUE(r.record.members.empty()) << "nothing half-read is handed out";
  }
}

// One flipped byte anywhere never crashes the reader; it is refused or read
// as some other well-formed object.
TEST(Nrbf, FlippedBytesAreRefusedOrReadWhole) {
  Bytes good = write(sample());
  for (std::size_t i = 0; i < good.size(); ++i) {
    // A fresh copy each time, so that only one byte is wrong in any stream.
    Bytes bad = good;
    // Inverts all eight bits, so the byte is sure to change.
    bad[i] ^= 0xFF;
    ReadResult r = read(bad);
    if (r.ok()) {
      // A flip inside a value can still be valid: the low byte of -5 goes from FB to 04 and gives
      // another Int32. A flip that changed the member count must not get through as a success.
      EXPECT_EQ(r.record.members.size(), 4u) << i;
    } else {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

// One way to spoil a good stream, with the complaint it must cause. The name becomes part of the
// test's name, so it has to be unique and use only letters, digits and underscores.
struct Malformed {
  const char* name;
  // Edits the stream in place and may change its length.
  std::function<void(Bytes&)> damage;
  // Only a part of the error text, matched anywhere in it.
  const char* reason;
};

class NrbfMalformed : public ::testing::TestWithParam<Malformed> {};

// Offsets in the stream of ClassRecord{"C", "L", {a: Int32, b: Boolean}}.
constexpr std::size_t kLibrary = 17, kClass = 24, kCount = 31, kNames = 35, kBinTypes = 39, kPrimTypes = 41,
                      kClassLib = 43, kValues = 47, kEnd = 52;

TEST_P(NrbfMalformed, IsRefusedWithItsReason) {
  Bytes bytes = write({"C", "L", {{"a", int32_t(-2)}, {"b", true}}});
  // Guards the offsets above: 52 bytes come before the one-byte end record, 53 in all. If the
  // layout moved, the cases would damage other bytes than they mean to.
  ASSERT_EQ(bytes.size(), kEnd + 1);
  GetParam().damage(bytes);
  ReadResult r = read(bytes);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find(GetParam().reason), std::string::npos) << r.error;
  // rfind with position 0 matches only at the start, so the error must open with the place where
  // reading stopped.
  EXPECT_EQ(r.error.rfind("at byte ", 0), 0u) << r.error;
  // The class name is already read when the later cases fail, yet a refused stream must not hand
  // it out.
  EXPECT_TRUE(r.record.className.empty());
}

// Each case spoils one spot and leaves everything before it valid, so the reader gets as far as
// the check under test. Setting the top byte of an id or count to 0x80 makes it negative; setting
// the second byte of the member count to 1 turns 2 into 2 + 256 = 258.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrbfMalformed,
    ::testing::Values(
        Malformed{"header_type", [](Bytes& b) { b[0] = 5; }, "expected SerializationHeaderRecord"},
        Malformed{"root_id_zero", [](Bytes& b) { b[1] = 0; }, "RootId 0"},
        Malformed{"header_id", [](Bytes& b) { b[5] = 0; }, "HeaderId"},
        Malformed{"minor_version", [](Bytes& b) { b[13] = 1; }, "format version 1.1"},
        Malformed{"library_type", [](Bytes& b) { b[kLibrary] = 6; }, "expected BinaryLibrary"},
        Malformed{"library_id_negative", [](Bytes& b) { b[kLibrary + 4] = 0x80; }, "LibraryId"},
        Malformed{"library_id_is_root_id", [](Bytes& b) { b[kLibrary + 1] = 1; }, "apart from the root"},
        Malformed{"length_beyond_the_stream", [](Bytes& b) { b[kLibrary + 5] = 0x7F; },
                  "LibraryName (127 bytes claimed"},
        Malformed{"overlong_length",
                  [](Bytes& b) {
                    // 0x81 carries the value 1 and a flag that another byte follows; the 0x00
                    // after it adds nothing. The length is still 1, but spelled in two bytes where
                    // one is enough.
                    b[kLibrary + 5] = 0x81;
                    // Everything after this point moves up by one byte, so the later offsets no
                    // longer hold in this stream.
                    b.insert(b.begin() + kLibrary + 6, 0x00);
                  },
                  "not in its shortest form"},
        Malformed{"length_past_int32",
                  [](Bytes& b) {
                    // Four groups of seven set bits and then 0x0F shifted by 28 make 4294967295,
                    // above the Int32 limit of 2147483647.
                    const unsigned char big[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
                    // The old one-byte length goes first, so that the five bytes replace it and
                    // the name still follows. Both calls work out their position anew, since
                    // changing the vector invalidates iterators.
                    b.erase(b.begin() + kLibrary + 5);
                    b.insert(b.begin() + kLibrary + 5, std::begin(big), std::end(big));
                  },
                  "exceeds Int32"},
        Malformed{"invalid_utf8", [](Bytes& b) { b[kLibrary + 6] = 0xC0; }, "not valid UTF-8"},
        Malformed{"class_type", [](Bytes& b) { b[kClass] = 4; }, "expected ClassWithMembersAndTypes"},
        Malformed{"object_id", [](Bytes& b) { b[kClass + 1] = 3; }, "ObjectId 3"},
        Malformed{"negative_member_count", [](Bytes& b) { b[kCount + 3] = 0x80; }, "is negative"},
        Malformed{"member_count_too_big", [](Bytes& b) { b[kCount + 1] = 1; }, "MemberCount 258 needs"},
        Malformed{"repeated_member", [](Bytes& b) { b[kNames + 3] = 'a'; }, "'a' repeats"},
        Malformed{"not_primitive", [](Bytes& b) { b[kBinTypes + 1] = 2; }, "member 'b' has binary type 2"},
        Malformed{"string_member", [](Bytes& b) { b[kPrimTypes] = 18; }, "unsupported primitive type 18"},
        Malformed{"unknown_library", [](Bytes& b) { b[kClassLib] = 9; }, "class names library 9"},
        Malformed{"boolean_of_2", [](Bytes& b) { b[kValues + 4] = 2; }, "Boolean of 2"},
        Malformed{"end_type", [](Bytes& b) { b[kEnd] = 12; }, "expected MessageEnd"},
        Malformed{"trailing",
                  [](Bytes& b) {
                    // The extra bytes look like end records themselves, yet the first end record
                    // closes the stream and whatever follows it is refused.
                    b.insert(b.end(), {0x0B, 0x0B});
                  },
                  "2 bytes follow MessageEnd"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
