// Agent lists "tnega.txt" and "wentnega.txt".
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "store_fixture.h"

namespace {

using AgentListsTest = StoreTest;

// A list read entry by entry is read once, and still every change of the file is seen at
// the next entry: a rewrite (a new file), an append, and a change in place of the same size.
TEST_F(AgentListsTest, EntryByEntryReadsSeeEveryChangeOfTheFile) {
  WriteUser("tnega.txt", "127.0.0.1,0\n127.0.0.2,0\n");
  // A failed read comes back as "-", so a missing entry can be compared like an address.
  const auto entry = [&](int32_t index) {
    char address[64] = {};
    return PREF(Get_AgentData)(index, address, sizeof address) == 0 ? std::string(address) : "-";
  };
  // Old enough to be kept between calls (a file changed a moment ago is read every time).
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  struct Change {
    const char* what;
    std::function<void()> make;
    const char* second;
  } const changes[] = {
      {"in place", [&] { std::fstream f(UserFile("tnega.txt"), std::ios::in | std::ios::out | std::ios::binary);
                         f.seekp(20); f.put('9'); }, "127.0.0.9"},
      {"rewritten", [&] { EXPECT_EQ(PREF(Delete_ConfigAgentDeviceAddress)("127.0.0.9"), 0); }, "-"},
      {"appended", [&] { EXPECT_EQ(PREF(Set_ConfigAgentDeviceAddresses)("127.0.0.3"), 0); }, "127.0.0.3"},
  };
  for (const Change& c : changes) {
    // Reading entry 0 before the change makes sure the list has already been read once; entry 1
    // must then come from the changed file.
    EXPECT_EQ(entry(0), "127.0.0.1") << c.what;
    c.make();
    EXPECT_EQ(entry(1), c.second) << c.what;
    // Lets the changed file grow old enough to be kept again, so the next change is tested against
    // a kept list too.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

TEST_F(AgentListsTest, AgentListLinesEndWithACommaAfterTheFlag) {
  WriteUser("wentnega.txt", "127.0.0.5,1,0,\n");
  int32_t all = 0, enabled = 0;
  EXPECT_EQ(PREF(Get_NumOfAgentAllClient)(&all), 0);
  EXPECT_EQ(PREF(Get_NumOfAgentClient)(&enabled), 0);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(PREF(Change_AgentEnable)("127.0.0.5"), 0);
  EXPECT_EQ(ReadUser("wentnega.txt"), "127.0.0.5,1,1,\n");
  // The arguments are flag, then status, but the line holds the status first: 0 and 2 are stored
  // as "2,0". Adding a listed address again returns 0 and changes neither value.
  EXPECT_EQ(PREF(Set_AgentDeviceAddressesEx)("127.0.0.6", 0, 2), 0);
  EXPECT_EQ(PREF(Set_AgentDeviceAddressesEx)("127.0.0.6", 1, 1), 0);   // listed already
  EXPECT_EQ(PREF(Set_AgentDeviceAddressesEx)("127.0.0.600", 1, 1), -1);
  EXPECT_EQ(ReadUser("wentnega.txt"), "127.0.0.5,1,1,\n127.0.0.6,2,0,\n");

  const CAgentData statuses[] = {CAgentData("127.0.0.6", 1, 1), CAgentData("127.9.9.9", 2, 1)};
  EXPECT_EQ(PREF(Set_AgentStatus)(statuses, statuses + 2), 0);
  char address[16];
  unsigned char flag = 9;
  int32_t status = 0;
  EXPECT_EQ(PREF(Get_InfoOfAgentAllClient)(1, address, &flag, &status), 0);
  EXPECT_STREQ(address, "127.0.0.6");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(PREF(Get_InfoOfAgentAllClient)(2, address, &flag, &status), -1);

  char a[16] = "x", b[16] = "x";
  char* buffers[] = {a, b};
  EXPECT_EQ(PREF(Copy_AgentList)(buffers, buffers + 2, 0), 0);
  EXPECT_STREQ(a, "127.0.0.5");
  EXPECT_STREQ(b, "x");   // the disabled agent is left out

  EXPECT_EQ(PREF(Delete_AgentDeviceAddress)("127.0.0.5"), 0);
  EXPECT_EQ(PREF(Delete_AgentDeviceAddress)("127.0.0.5"), -1);
  EXPECT_EQ(ReadUser("wentnega.txt"), "127.0.0.6,1,0,\n");
}

TEST_F(AgentListsTest, MalformedAgentListIsNeverWrittenBack) {
  const std::string damaged = "127.0.0.5,1,1,\n127.0.0.7,1\n";
  WriteUser("wentnega.txt", damaged);
  int32_t all = 0;
  EXPECT_EQ(PREF(Get_NumOfAgentAllClient)(&all), -1);
  EXPECT_EQ(PREF(Change_AgentEnable)("127.0.0.5"), -1);
  EXPECT_EQ(ReadUser("wentnega.txt"), damaged);
}

TEST_F(AgentListsTest, AgentIndexMatchesTheWholeAddress) {
  WriteUser("tnega.txt", "127.0.0.12,1\n127.0.0.1,0\n110.0.0.1,1\n");
  struct Case {
    const char* text;
    int result;
    int32_t index;
  } cases[] = {{"127.0.0.1", 0, 1}, {"127.0.0.12", 0, 0}, {"110.0.0.1", 0, 2}, {"0.0.1", -1, -5}, {"10.0.0", -1, -5}};
  for (const Case& c : cases) {
    int32_t index = -5;
    EXPECT_EQ(PREF(Get_AgentIndex)(&index, c.text), c.result) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
}

TEST_F(AgentListsTest, AgentAddressListIsWrittenInTheUserFolder) {
  EXPECT_EQ(PREF(Set_ConfigAgentDeviceAddresses)("127.0.0.8"), 0);
  EXPECT_EQ(PREF(Set_ConfigAgentDeviceAddresses)("127.0.0.8"), 0);
  // Both the repeated address and the invalid text return 0, so the single line in the file is the
  // proof; a new address gets flag 0.
  EXPECT_EQ(PREF(Set_ConfigAgentDeviceAddresses)("nonsense"), 0);
  EXPECT_EQ(ReadUser("tnega.txt"), "127.0.0.8,0\n");
  EXPECT_FALSE(Exists(InstallFile("tnega.txt")));
  char text[32];
  EXPECT_EQ(PREF(Get_AgentData)(0, text, sizeof text), 0);
  EXPECT_STREQ(text, "127.0.0.8");
  int32_t count = -1;
  EXPECT_EQ(PREF(Get_NumOfAgent)(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(PREF(Delete_ConfigAgentDeviceAddress)("127.0.0.8"), 0);
  EXPECT_EQ(ReadUser("tnega.txt"), "");
}

TEST_F(AgentListsTest, SelectionsOfTheAgentAddressList) {
  WriteUser("tnega.txt", "127.0.0.1,1\n127.0.0.2,0\n127.0.0.3,1\n");
  auto count_of = PREF(Get_NumOfAgentClientByType);
  // Type 0 counts the entries with flag 1, type 1 those with flag 0, and type 2 both; type 3 gives
  // 0, not an error.
  EXPECT_EQ(count_of(0, 0), 2);
  EXPECT_EQ(count_of(0, 1), 1);
  EXPECT_EQ(count_of(0, 2), 3);
  EXPECT_EQ(count_of(0, 3), 0);
  char text[16];
  // This index runs over the entries with flag 1 only, so 1 is the third line, and a failed call
  // empties the text. The call for all clients counts every line and returns the flag with the
  // address.
  EXPECT_EQ(PREF(Get_AddressOfAgentClient)(1, text), 0);
  EXPECT_STREQ(text, "127.0.0.3");
  EXPECT_EQ(PREF(Get_AddressOfAgentClient)(2, text), -1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(PREF(Get_AddressOfAgentAllClient)(1, text), 0);
  EXPECT_STREQ(text, "127.0.0.2,0");

  // One line without a flag makes even the count of all entries fail.
  WriteUser("tnega.txt", "127.0.0.1,1\n127.0.0.2\n");
  EXPECT_EQ(count_of(0, 0), -1);
  EXPECT_EQ(count_of(0, 2), -1);
}

}  // namespace
