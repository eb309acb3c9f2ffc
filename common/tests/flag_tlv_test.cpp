/*
 * Checks two views over caller-supplied memory: single flags packed into 32-bit words, and a list
 * of tag, length, value entries parsed from bytes. The flag tests look at the words themselves to
 * see that neighbouring bits survive. The list tests cover where parsing stops and what a lookup
 * reports when a value is absent or too long.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/flag_array.h"
#include "common/tlv_list.h"

namespace {

TEST(FlagArray, FlagsAreBitsOfTheCallersWords) {
  uint32_t words[2] = {0, 0x80000000u};
  FlagArray flags(words, 64);
  flags.Set(33, true);
  EXPECT_EQ(words[1], 0x80000002u);  // flag 33 is bit 1 of word 1; other bits stay
  EXPECT_TRUE(flags.Get(63));
  flags[0] = true;
  EXPECT_EQ(words[0], 1u);
  EXPECT_TRUE(flags[0]);
  flags.Set(63, false);
  EXPECT_EQ(words[1], 2u);
  // 33 / 32 gives word 1, and 33 % 32 gives bit 1, whose mask is 2.
  EXPECT_EQ(FlagArray::BitMask(33), 2u);
  EXPECT_EQ(FlagArray::WordIndex(33), 1);
  EXPECT_FALSE(flags.Get(64));  // outside the view
}

TEST(TlvList, ParsesEntriesUntilTheEnd) {
  const struct {
    std::vector<uint8_t> data;
    int count;
  } cases[] = {
      {{0x3D, 0x01, 0x01, 0xFF}, 1},
      {{0x00, 0x00, 0x00, 0x3D, 0x01, 0x01}, 0},            // all-zero entry ends the list
      {{0x3D, 0x01, 0x01, 0x3E, 0x01, 0x00}, 2},            // end of data
      {{0x01, 0x06, 1, 2, 3, 4, 5, 6, 0x02, 0x01, 9}, 2},   // length 6 skipped whole
      {{}, 0},
  };
  for (const auto& c : cases) {
    TlvList list(c.data.data(), c.data.size());
    EXPECT_EQ(list.Count(), c.count);
  }
}

TEST(TlvList, FindReturnsShortValuesOnly) {
  const uint8_t data[] = {0x3D, 0x01, 0x01, 0x40, 0x06, 1, 2, 3, 4, 5, 6, 0x4D, 0x02, 7, 8, 0xFF};
  TlvList list(data, sizeof data);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(1).length, 6);
  // Just the first four value bytes are kept, followed by a zero, although length still reports
  // the full 6.
  EXPECT_EQ(std::memcmp(list.At(1).value, "\x01\x02\x03\x04\x00", 5), 0);

  uint8_t buffer[8];
  std::memset(buffer, 0xEE, sizeof buffer);
  // length goes in as the buffer's capacity and comes back as the value's length, so it must be
  // set again before each lookup.
  int length = 4;
  EXPECT_TRUE(list.Find(0x3D, &length, buffer));
  EXPECT_EQ(length, 1);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 0);  // cleared for the given length
  EXPECT_EQ(buffer[4], 0xEE);

  length = 4;
  EXPECT_FALSE(list.Find(0x40, &length, buffer));
  // The refused value still reports its length of 6, which tells it apart from an absent tag,
  // reported as 0.
  EXPECT_EQ(length, 6);
  length = 4;
  EXPECT_FALSE(list.Find(0x99, &length, nullptr));
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(list.Find(0x3D, nullptr, buffer));
}

TEST(TlvList, StopsAtEightyFiveEntries) {
  std::vector<uint8_t> data;
  // 100 entries exceed the limit; the surplus is dropped and the earlier entries stay usable.
  for (int i = 0; i < 100; ++i) data.insert(data.end(), {0x10, 0x01, 0x01});
  TlvList list(data.data(), data.size());
  EXPECT_EQ(list.Count(), TlvList::kMaxEntries);
}

TEST(TlvList, TruncatedEntryNeverReadsPastTheData) {
  const uint8_t data[] = {0x10, 0x04, 0xAB};  // claims 4 value bytes, has 1
  TlvList list(data, sizeof data);
  // The cut-off entry is still counted, and its missing value bytes read as zero.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).value[0], 0xAB);
  EXPECT_EQ(list.At(0).value[1], 0);
}

}  // namespace
