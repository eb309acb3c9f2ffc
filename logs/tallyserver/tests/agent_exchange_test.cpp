// The server in this process with a name service of the test's own (the machine's name
// tables are never touched): PC names resolved before sending, names looked up for addresses
// that gave no usable answer, and agent texts that look like a file name or not.
#include <map>

#include "common/codepage_map.h"
#include "name_service.h"
#include "platform/text.h"
#include "report_libraries.h"
#include "tally_fixture.h"
#include "tally_server.h"

namespace tally_test {
namespace {

class TableNames : public tally::NameService {
 public:
  std::map<std::string, std::string> addresses;  // PC name -> address
  std::map<std::string, std::string> hosts;      // address -> host name
  bool Resolve(const std::string& name, std::string* address) override {
    auto found = addresses.find(name);
    if (found == addresses.end()) return false;
    *address = found->second;
    return true;
  }
  bool Reverse(const std::string& address, std::string* host) override {
    auto found = hosts.find(address);
    if (found == hosts.end()) return false;
    *host = found->second;
    return true;
  }
};

class AgentExchangeTest : public TallyTest {
 protected:
  int Run(const std::string& command_line) { return tally::RunTallyServer(command_line, &names_); }
  TableNames names_;
};

TEST_F(AgentExchangeTest, AddressesWithoutAnAnswerGetTheirHostNames) {
  StartAgents(4, "{\"agents\": {\"" + Agent(3) + "\": {\"answer\": \"empty\"}, \"" + Agent(4) +
                     "\": {\"answer\": \"empty\"}}}");
  names_.hosts[Agent(3)] = "printroom3.office.example";
  names_.hosts[Agent(4)] = "1234.office.example";  // all digits before the dot: no name
  names_.hosts[Agent(1)] = "never-asked";          // answered: its own name counts
  ASSERT_EQ(Run("-c -a" + Agent(1) + "-" + Agent(4)), 0);
  const std::vector<tally::AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(Listed(list, Agent(1))->pc_name, "PC-01");
  EXPECT_EQ(Listed(list, Agent(3))->pc_name, "printroom3");
  EXPECT_EQ(Listed(list, Agent(3))->status, tally::kReplyError);
  EXPECT_EQ(Listed(list, Agent(4))->pc_name, "");
}

TEST_F(AgentExchangeTest, PcNamesAreResolvedBeforeSendingWhenTheSettingSaysSo) {
  StartAgents(2);
  names_.addresses["alpha"] = Agent(2);
  ListAgents({Entry(Agent(70), "alpha")});
  ASSERT_EQ(Run("-c -t"), 0);
  EXPECT_TRUE(sim_->Received(Agent(2)).empty());  // "Name Resolution" is OFF: the listed address
  SetIni("Name Resolution", "ON");
  ASSERT_EQ(Run("-c -t"), 0);
  EXPECT_EQ(sim_->Received(Agent(2), "AAREFRESH:").size(), 1u);
  const std::vector<tally::AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].pc_name, "PC-02");  // the refresh reply's identity
  EXPECT_EQ(list[0].address, Agent(2));
}

TEST_F(AgentExchangeTest, AgentTextAfterDashAlIsAFileOnlyWhenItLooksLikeOne) {
  StartAgents(1);
  names_.addresses["laptop7"] = Agent(1);
  SetIni("Name Resolution", "ON");
  ASSERT_EQ(Run("-c -alaptop7"), 0);
  std::vector<tally::AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].pc_name, "PC-01");  // added as "laptop7", resolved, refreshed
  EXPECT_EQ(list[0].address, Agent(1));

  // A file named by its path with one dot; its first line (a name) makes every line a name.
  WriteAll(install_.folder() + "pcs.txt", "desk9\n" + Agent(1) + "\r\nDESK9\n");
  ASSERT_EQ(Run("-c -al" + install_.folder() + "pcs.txt"), 0);
  list = ListedAgents();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].pc_name, Agent(1));
  EXPECT_EQ(list[1].pc_name, "desk9");
  EXPECT_EQ(list[2].pc_name, "PC-01");
  // A file that cannot be opened adds nothing and sends nothing.
  const size_t sent = sim_->Received(Agent(1)).size();
  ASSERT_EQ(Run("-c -al" + install_.folder() + "missing.txt"), 0);
  EXPECT_EQ(ListedAgents().size(), 3u);
  EXPECT_EQ(sim_->Received(Agent(1)).size(), sent);
}

// Error history texts go through the installation's textconv (double-byte OEM code pages)
// or rosterlib's character map (all others).
TEST_F(AgentExchangeTest, ErrorTextsTakeTheSystemsCodePage) {
  const int oem = plat::OemCodePage(), ansi = plat::AnsiCodePage();
  {
    plat::SetOemCodePage(932);
    plat::SetAnsiCodePage(932);
    tally::ReportLibraries libraries;
    const std::string utf8 = "\xe7\xb4\x99\xe8\xa9\xb0\xe3\x81\xbe\xe3\x82\x8a";
    EXPECT_EQ(libraries.ConvertTextToAnsi("Paper " + utf8), "Paper " + plat::ConvertCodePage(utf8, 65001, 932));
  }
  plat::SetOemCodePage(437);
  plat::SetAnsiCodePage(ansi);
  {
    tally::ReportLibraries libraries;
    std::string expected = "Jam \xe9";
    uint8_t mapped = 0;
    Convert_CharByCodePage(0xe9, &mapped);
    expected.back() = char(mapped);
    EXPECT_EQ(libraries.ConvertTextToAnsi("Jam \xe9"), expected);
  }
  // Without the libraries the text is used as it is.
  std::filesystem::remove(install_.folder() + "rosterlib.so");
  EXPECT_EQ(tally::ReportLibraries().ConvertTextToAnsi("Jam \xe9"), "Jam \xe9");
  plat::SetOemCodePage(oem);
}

}  // namespace
}  // namespace tally_test
