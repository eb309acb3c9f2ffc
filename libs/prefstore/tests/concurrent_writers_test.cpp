// Two processes writing one list at the same time lose nothing.
#include <set>

#include "platform/process.h"
#include "store_fixture.h"

namespace {

using ConcurrentWritersTest = StoreTest;

TEST_F(ConcurrentWritersTest, TwoProcessesAppendingAndRewritingOneListLoseNothing) {
  constexpr int kPerWriter = 300;
  plat::ProcessHandle writers[2];
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(plat::StartProcess({PREFSTORE_LIST_WRITER, std::to_string(w + 1), std::to_string(kPerWriter)},
                                 &writers[w]), 0);
  }
  for (auto& writer : writers) {
    int exit_code = -1;
    ASSERT_EQ(plat::WaitProcess(&writer, 120000, &exit_code), 0);
    EXPECT_EQ(exit_code, 0);
  }
  const std::string list = ReadUser("lpi.txt");
  std::set<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.insert(list.substr(start, end - start));
  }
  EXPECT_EQ(start, list.size()) << "a line lost its line feed";
  EXPECT_EQ(lines.size(), size_t(2 * kPerWriter));
  EXPECT_TRUE(lines.count("10.1.0.1") && lines.count("10.2.1.50"));
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPListNumOfDeviceStringAddress)(&count), 0);
  EXPECT_EQ(count, 2 * kPerWriter);
}

}  // namespace
