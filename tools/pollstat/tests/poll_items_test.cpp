// Poll items: instance OIDs, answer normalisation and the value set handed to rosterlib.
#include <gtest/gtest.h>

#include <cstring>

#include "device_readers.h"
#include "poll_set.h"

namespace pollstat {
namespace {

TEST(PollItems, InstanceReplacesTheLastArc) {
  char oid[512] = "1.3.6.1.2.1.43.11.1.1.9.1.0";
  const char* expected[] = {"", "1.3.6.1.2.1.43.11.1.1.9.1.1", "1.3.6.1.2.1.43.11.1.1.9.1.2",
                            "1.3.6.1.2.1.43.11.1.1.9.1.3"};
  // Each pass rewrites the buffer left by the one before: pass 2 starts from "...9.1.1" and has to
  // give "...9.1.2", so an arc that was appended instead of replaced would show.
  for (int i = 1; i <= 3; ++i) {
    SetInstance(oid, sizeof oid, i);
    EXPECT_STREQ(oid, expected[i]);
  }
}

OidMessEntry Answer(int32_t type, int32_t number, const char* bytes = "") {
  // Zeroed first, because the copy below leaves out the terminator; the zero bytes after the text
  // end it.
  OidMessEntry e{};
  e.type = type;
  e.number = number;
  std::memcpy(e.value, bytes, std::strlen(bytes));
  return e;
}

TEST(PollItems, NumbersBecomeSignedDecimalText) {
  struct Case {
    OidMessEntry entry;
    const char* text;
    int32_t length;
  };
  // For type 4 the number going in is the count of valid bytes, so 5 cuts "ReadyXXX" to "Ready".
  // For types 2 and 65 it is the value itself, and comes back as the length of its text: -12 gives
  // "-12" and 3.
  Case cases[] = {
      {Answer(2, -12), "-12", 3},
      {Answer(65, 1234567), "1234567", 7},
      {Answer(4, 5, "ReadyXXX"), "Ready", 5},
      {Answer(2, 0), "0", 1},
  };
  for (Case& c : cases) {
    NormaliseValue(&c.entry);
    EXPECT_STREQ(reinterpret_cast<const char*>(c.entry.value), c.text);
    EXPECT_EQ(c.entry.number, c.length);
  }
}

TEST(PollItems, ValueSetPointsIntoTheSetAndSurvivesCopies) {
  PollSet master;
  master.Allocate(144, 255);
  master.kinds[7] = 0;
  master.entries[7] = Answer(4, 9, "QP-2040dn");
  master.TakeAnswer(7);
  PollSet copy = master;
  // Cleared after the copy was made: pointers still leading into the master's storage would lose
  // the text checked below.
  master.ClearValue(7);
  SnmpValueSet* set = copy.ValueSet();
  EXPECT_EQ(set->count, 144);
  EXPECT_EQ(set->bufferSize, 255);
  EXPECT_EQ(set->lengths[7], 9);
  EXPECT_STREQ(set->values[7], "QP-2040dn");
  EXPECT_EQ(set->kinds[7], 0);
  EXPECT_EQ(set->kinds[8], kNotInList);
  // An over-long answer is cut to the value size and stays terminated.
  OidMessEntry longer = Answer(4, 300);
  std::memset(longer.value, 'x', sizeof longer.value);
  copy.entries[8] = longer;
  copy.TakeAnswer(8);
  EXPECT_EQ(copy.lengths[8], 255);
  // 255 characters before the terminator mean that each value has room for 256 bytes.
  EXPECT_EQ(std::strlen(copy.ValueSet()->values[8]), 255u);
}

}  // namespace
}  // namespace pollstat
