// Processes that append to and rewrite the line lists at the same time lose nothing: two
// processes on one list, and a third rewriting another list at the same moment.
#include <set>

#include "platform/process.h"
#include "store_fixture.h"

namespace {

using ConcurrentWritersTest = StoreTest;

// Splits the file into a set, so order and repeated lines do not matter to the comparison;
// repeated lines are caught by the counts at the end of the test. Text after the last line feed is
// left out and clears the flag: "a\nb" gives just "a" and false.
std::set<std::string> LinesOf(const std::string& list, bool* all_ended) {
  std::set<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.insert(list.substr(start, end - start));
  }
  *all_ended = start == list.size();
  return lines;
}

// The addresses a writer with this tag adds.
std::set<std::string> WrittenBy(int tag, int count) {
  std::set<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.insert("127." + std::to_string(tag) + "." + std::to_string(i / 250) + "." +
                 std::to_string(i % 250 + 1));
  }
  return lines;
}

TEST_F(ConcurrentWritersTest, ProcessesRewritingOneListAndAnotherLoseNothing) {
  constexpr int kPerWriter = 120;
  struct Writer {
    const char* list;
    int tag;
    plat::ProcessHandle process;
  } writers[] = {{"search", 1, {}}, {"search", 2, {}}, {"broadcast", 3, {}}};
  // All three are started before the first wait; waiting inside this loop would run them one after
  // another and test no overlap.
  for (Writer& w : writers) {
    ASSERT_EQ(plat::StartProcess({PREFSTORE_LIST_WRITER, w.list, std::to_string(w.tag),
                                  std::to_string(kPerWriter)},
                                 &w.process),
              0);
  }
  for (Writer& w : writers) {
    int exit_code = -1;
    ASSERT_EQ(plat::WaitProcess(&w.process, 120000, &exit_code), 0);
    EXPECT_EQ(exit_code, 0) << w.list << " " << w.tag;
  }

  bool ended = false;
  std::set<std::string> expected = WrittenBy(1, kPerWriter);
  const std::set<std::string> second = WrittenBy(2, kPerWriter);
  expected.insert(second.begin(), second.end());
  EXPECT_EQ(LinesOf(ReadUser("lpi.txt"), &ended), expected);
  EXPECT_TRUE(ended) << "a line of lpi.txt lost its line feed";
  EXPECT_EQ(LinesOf(ReadUser("cbpi.txt"), &ended), WrittenBy(3, kPerWriter));
  EXPECT_TRUE(ended) << "a line of cbpi.txt lost its line feed";

  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPListNumOfDeviceStringAddress)(&count), 0);
  // The store's own count would exceed 240 if an address had been written twice, which the set
  // comparison above cannot see.
  EXPECT_EQ(count, 2 * kPerWriter);
  EXPECT_EQ(PREF(Get_IPBroadcastNumOfDeviceAddress)(&count), 0);
  EXPECT_EQ(count, kPerWriter);
}

}  // namespace
