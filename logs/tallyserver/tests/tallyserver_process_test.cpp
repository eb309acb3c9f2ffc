// tallyserver as the console and the print log manager run it: a real process in a private
// installation against simulated agents, the messages checked to the byte as the agents
// received them, and the files it leaves.
#include <chrono>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "common/tally_progress.h"
#include "platform/registry.h"
#include "name_service.h"
#include "platform/shared_block.h"
#include "server_settings.h"
#include "serverini/server_ini.h"
#include "serverini/tally_mail_auth.h"
#include "testsupport/cipher_oracle.h"
#include "tally_server.h"
#include "tally_fixture.h"

namespace tally_test {
namespace {

using tally::AgentEntry;

std::string Datagram(const std::string& text, const std::string& payload) {
  const std::string host = tally::LocalHostName();
  return Hex(text + std::string(1, char(host.size())) + host + payload + std::string(1, '\0'));
}

// One record of the tally log: its quoted fields.
std::vector<std::string> Fields(const std::string& record) {
  std::vector<std::string> fields;
  if (record.size() < 2) return fields;
  const std::string inner = record.substr(1, record.size() - 2);
  size_t start = 0;
  while (true) {
    const size_t end = inner.find("\",\"", start);
    fields.push_back(inner.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 3;
  }
}

class TallyServerTest : public TallyTest {
 protected:
  // The tally log as column name to value, one map per record.
  std::vector<std::map<std::string, std::string>> TallyLog() const {
    const std::vector<std::string> lines = Lines(ReadAll(Tally("printer.dat")));
    std::vector<std::map<std::string, std::string>> records;
    if (lines.empty()) return records;
    std::vector<std::string> names;
    std::istringstream header(lines[0]);
    std::string name;
    while (std::getline(header, name, ',')) names.push_back(name);
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> fields = Fields(lines[i]);
      EXPECT_EQ(fields.size(), names.size()) << lines[i];
      std::map<std::string, std::string> record;
      for (size_t c = 0; c < names.size() && c < fields.size(); ++c) record[names[c]] = fields[c];
      records.push_back(record);
    }
    return records;
  }
  std::string Column(const std::vector<std::map<std::string, std::string>>& log, const std::string& column) const {
    std::string values;
    for (const auto& record : log) values += (values.empty() ? "" : " ") + record.at(column);
    return values;
  }
};

TEST_F(TallyServerTest, VersionComesFirstAndASecondInstanceDoesNothing) {
  EXPECT_EQ(RunServer("-c -d -ver"), 0);
  EXPECT_EQ(output_, "3.15");
  EXPECT_FALSE(std::filesystem::exists(Ini()));

  LockHandle held = nullptr;
  bool busy = false;
  ASSERT_EQ(TryCreateMutex(&held, tally::kSingleInstanceLockName, &busy), 0);
  ASSERT_FALSE(busy);
  EXPECT_EQ(RunServer("-c -t"), 0);
  EXPECT_FALSE(std::filesystem::exists(Ini()));
  Release_GlobalMutex(&held);
}

TEST_F(TallyServerTest, SettingsAreDefaultedAndTheFileIsForOwnerAndGroupOnly) {
  SetIni("Thread Limit", "51");
  SetIni("Connection timeout", "0");
  SetIni("Broadcast timeout", "0");
  SetIni("Discovery Port Number", "port");
  ::chmod(Ini().c_str(), 0666);
  CServerIni ini(Ini());
  const std::string older_password = testsupport::OracleEncrypt("old-pw", "DRIL_KOFMUNTA");
  ASSERT_TRUE(ini.WriteString(kIniSmtpPassword, older_password));
  ASSERT_EQ(RunServer(""), 0);
  // A credential of an older version is stored again under the installation's key.
  std::string password;
  ini.ReadString(kIniSmtpPassword, &password);
  EXPECT_EQ(password.substr(0, 1), "*");
  MailAuthInfo mail{};
  LoadTallyMailAuth(Ini(), &mail);
  EXPECT_STREQ(mail.smtpPassword, "old-pw");
  int32_t value = 0;
  ini.ReadInt(kIniThreadLimit, &value);
  EXPECT_EQ(value, 15);
  ini.ReadInt(kIniConnectionTimeout, &value);
  EXPECT_EQ(value, 0);
  ini.ReadInt(kIniBroadcastTimeout, &value);
  EXPECT_EQ(value, 5);
  ini.ReadInt(kIniDiscoveryPort, &value);
  EXPECT_EQ(value, 11563);
  std::string text;
  ini.ReadString(kIniVersion, &text);
  EXPECT_EQ(text, "3.15");
  ini.ReadString(kIniLogFile, &text);
  EXPECT_EQ(text, ".\\user\\tally\\server.log");
  bool flag = true;
  ini.ReadBool(kIniFlashAnimation, &flag);
  EXPECT_FALSE(flag);  // the server's own default
  ini.ReadBool(kIniGetLog, &flag);
  EXPECT_FALSE(flag);
  struct stat st {};
  ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_FALSE(std::filesystem::exists(Tally("agentlist.dat")));  // without -c no list run

  // "-c" alone loads and saves the list in its own form.
  WriteAll(Tally("agentlist.dat"), "\"a\",\"127.0.0.1\",\"\",\"\",1,0,\"\",\"\"\n\n");
  ASSERT_EQ(RunServer("-c"), 0);
  EXPECT_EQ(ReadAll(Tally("agentlist.dat")), "\"a\",\"127.0.0.1\",\"\",\"\",1,0,\"\",\"\"\r\n");
  // Whoever can add an agent receives the mail credentials: the list and its folder are
  // the installation's alone.
  struct stat list {}, folder {};
  ASSERT_EQ(::stat(Tally("agentlist.dat").c_str(), &list), 0);
  ASSERT_EQ(::stat(TallyFolder().c_str(), &folder), 0);
  EXPECT_EQ(list.st_mode & 0007, 0u);
  EXPECT_EQ(folder.st_mode & 07777, 02770u);
  EXPECT_EQ(list.st_gid, folder.st_gid);
}

// A new installation (no "Install Dir" yet): the user folder is "./user" of the program folder,
// and "-c -b3" keeps its settings and its list in that folder's "tally", made once; a tally
// folder that cannot be made is said in one line on standard error.
TEST_F(TallyServerTest, UserFolderModeOfANewInstallationKeepsItsFilesInItsTallyFolder) {
  std::filesystem::remove_all(TallyFolder());
  ASSERT_EQ(plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir"), plat::kRegOk);
  ASSERT_EQ(RunServer("-c -b3"), 0);
  EXPECT_EQ(errors_, "");
  EXPECT_TRUE(std::filesystem::is_regular_file(Tally("agentlist.dat")));
  CServerIni ini(Ini());
  std::string version;
  ini.ReadString(kIniVersion, &version);
  EXPECT_EQ(version, "3.15");
  EXPECT_FALSE(std::filesystem::exists(install_.UserFolder() + "user")) << "the user folder joined twice";

  std::filesystem::remove_all(TallyFolder());
  WriteAll(install_.UserFolder() + "tally", "not a folder");
  ASSERT_EQ(RunServer("-c -b3"), 0);
  EXPECT_EQ(errors_, "tallyserver: the tally folder ./user/tally/ cannot be made\n");
}

// The console's "-cm -d": five agents answer the loopback broadcast and fill the list.
TEST_F(TallyServerTest, DiscoveryFillsTheAgentList) {
  StartAgents(5);
  ASSERT_EQ(RunServer("-cm -d"), 0);
  const std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 5u);
  for (int n = 1; n <= 5; ++n) {
    const AgentEntry* e = Listed(list, Agent(n));
    ASSERT_NE(e, nullptr) << Agent(n);
    EXPECT_EQ(e->pc_name, "PC-0" + std::to_string(n));
    EXPECT_EQ(e->location, "Room " + std::to_string(n));
    EXPECT_EQ(e->mac, "02:1c:e5:00:00:0" + std::to_string(n));
    EXPECT_EQ(e->version, "3.1");
    EXPECT_EQ(e->status, tally::kAnswered);
    EXPECT_EQ(e->enabled, 1);
  }
  // The broadcast went to the loopback broadcast address from the bind address.
  bool broadcast = false;
  for (const SimMessage& m : sim_->Messages())
    if (m.kind == "broadcast") {
      broadcast = true;
      EXPECT_EQ(m.agent, kBindAddress);
      EXPECT_EQ(m.value, Hex("AAGENTDISCOVER:" + tally::LocalHostName() + std::string(1, '\0')));
    }
  EXPECT_TRUE(broadcast);
  // Agents that answered the broadcast get no unicast test.
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(sim_->Received(Agent(n)).empty()) << Agent(n);
}

// The agents of a large office answer a broadcast all at once: 5,000 replies sent back to
// back reach the list, none lost in the reply socket, each under its own address and MAC.
TEST_F(TallyServerTest, DiscoveryKeepsEveryReplyOfABurstOfFiveThousandAgents) {
  constexpr int kBurst = 5000;
  StartAgents(1, "{}", kBurst);
  ASSERT_EQ(RunServer("-c -d", 120000), 0);
  const std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), size_t(kBurst + 1));
  std::set<std::string> addresses, macs;
  for (const AgentEntry& e : list) {
    addresses.insert(e.address);
    macs.insert(e.mac);
    EXPECT_EQ(e.status, tally::kAnswered) << e.address;
  }
  EXPECT_EQ(addresses.size(), list.size());
  EXPECT_EQ(macs.size(), list.size());
  EXPECT_NE(Listed(list, BurstBase()), nullptr);
}

TEST_F(TallyServerTest, DiscoveryKnowsAgentsByMacTestsTheSilentOnesAndRefusesForgedReplies) {
  // 3 answers under another PC name (same MAC address), 4 stays silent to the broadcast but
  // answers a unicast refresh, 5 names agent 1's address in its reply.
  StartAgents(5, "{\"agents\": {\"" + Agent(3) + "\": {\"discovery\": \"known_mac\"}, \"" + Agent(4) +
                     "\": {\"discovery\": \"silent\"}, \"" + Agent(5) + "\": {\"discovery\": \"forged\"}}}");
  TraceOn();
  AgentEntry known = Entry(Agent(3), "Desk-3");
  known.mac = "02:1C:E5:00:00:03";
  known.location = "kept";
  ListAgents({known, Entry(Agent(4), "PC-04"), Entry(Agent(60), "gone")});

  testsupport::ChildProcess process({install_.folder() + "tallyserver", "-cm", "-d"}, install_.folder() + "run");
  plat::SharedBlock* block = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (block = plat::OpenSharedBlock(names::kCommonProgressBlock)) != nullptr; },
                                     20000));
  ASSERT_TRUE(process.Wait(60000));
  const auto* progress = static_cast<const ProgressStatusBlock*>(plat::BlockData(block));
  EXPECT_EQ(progress->finished, 1);
  EXPECT_EQ(progress->done, 1);
  EXPECT_EQ(progress->total, 1);
  plat::CloseSharedBlock(block);

  const std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 5u);
  const AgentEntry* three = Listed(list, Agent(3));
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->pc_name, "Desk-3");
  EXPECT_EQ(three->location, "kept");
  EXPECT_EQ(three->status, tally::kAnswered);
  ASSERT_NE(Listed(list, Agent(4)), nullptr);
  EXPECT_EQ(Listed(list, Agent(4))->status, tally::kAnswered);  // by the unicast test
  EXPECT_EQ(Listed(list, Agent(4))->location, "Room 4");
  EXPECT_EQ(Listed(list, Agent(60))->status, tally::kNoAnswer);
  EXPECT_EQ(Listed(list, Agent(5)), nullptr);
  EXPECT_EQ(sim_->Received(Agent(4)), std::vector<std::string>{Datagram("AAREFRESH:", "")});
  EXPECT_TRUE(sim_->Received(Agent(3)).empty());
  EXPECT_NE(Trace().find("Discovery reply from " + Agent(5) + " refused: it names the address " + Agent(1)),
            std::string::npos);
}

std::string PrintersConfig(int pages_of_four) {
  return "{\"agents\": {\"" + Agent(2) + "\": {\"report\": \"old\"}, \"" + Agent(3) +
         "\": {\"printers\": [{\"serial\": \"QPA1\"}, {\"serial\": \"QPA2\", \"model\": \"QM-4055ci\"}]}, \"" +
         Agent(4) + "\": {\"printers\": [{\"pages\": " + std::to_string(pages_of_four) + "}]}}}";
}

// The print log manager's "-c -b3 -gc": printer.dat with the header of "tallyserver.dat" and
// one record per printer; a second collection keeps the rows and takes the new values.
TEST_F(TallyServerTest, CollectionMergesIntoTheTallyLog) {
  StartAgents(5, PrintersConfig(6000));
  std::vector<AgentEntry> entries;
  for (int n = 1; n <= 5; ++n) entries.push_back(Entry(Agent(n)));
  ListAgents(entries);
  ASSERT_EQ(RunServer("-c -b3 -gc"), 0);

  const std::string header = Lines(ReadAll(install_.folder() + "tallyserver.dat"))[2];
  ASSERT_EQ(Lines(ReadAll(Tally("printer.dat")))[0], header);
  auto log = TallyLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(Column(log, "NAME"), "PC-01 PC-02 PC-03 PC-03 PC-04 PC-05");
  EXPECT_EQ(Column(log, "IP_ADDRESS"), Agent(1) + " " + Agent(2) + " " + Agent(3) + " " + Agent(3) + " " +
                                           Agent(4) + " " + Agent(5));
  EXPECT_EQ(Column(log, "SERIAL_NUMBER"), "QPS00001 QPO00002 QPA1 QPA2 QPS00004 QPS00005");
  EXPECT_EQ(Column(log, "TOTAL_PAGE_COUNT"), "5000 3000 5000 5000 6000 5000");
  const auto& first = log[0];
  EXPECT_EQ(first.at("DEVICE_TYPE"), "Quenmar QP-2040dn");
  EXPECT_EQ(first.at("ROM_VERSION"), "1.05");
  EXPECT_EQ(first.at("MAC_ADDRESS"), "02:1c:e5:00:00:01");
  EXPECT_EQ(first.at("BK_COVERAGE"), "13.220000");
  EXPECT_EQ(first.at("BK_TONER_INK_REMAINING_LIFE"), "42.000000");
  EXPECT_EQ(first.at("PRINT_PAGE_COUNT_A5_A5L"), "7");
  EXPECT_EQ(first.at("ERROR_HISTORY2"), "Toner Low");
  EXPECT_EQ(first.at("DATE").size(), 24u);
  const auto& old_style = log[1];
  EXPECT_EQ(old_style.at("DEVICE_TYPE"), "Quenmar QP-1200");
  EXPECT_EQ(old_style.at("IEEE1284_ID"), "MFG:Quenmar CMD:PCL");
  EXPECT_EQ(old_style.at("PRINT_PAGE_COUNT_A4_LETTER"), "120");
  EXPECT_EQ(old_style.at("APPLI_VERSION"), "2.1");
  for (const char* left : {"servertmp.dat", "new_printer.log", "pre_printer.log", "servertmp_0.dat"})
    EXPECT_FALSE(std::filesystem::exists(Tally(left))) << left;
  // The agents' names came with the refresh.
  EXPECT_EQ(Listed(ListedAgents(), Agent(2))->pc_name, "PC-02");

  // Agent 4 reports a new count; the list is now in the other order, the log keeps its rows.
  sim_->WriteConfig(PrintersConfig(7777));
  std::reverse(entries.begin(), entries.end());
  ListAgents(entries);
  ASSERT_EQ(RunServer("-c -b3 -gc"), 0);
  log = TallyLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(Column(log, "SERIAL_NUMBER"), "QPS00001 QPO00002 QPA1 QPA2 QPS00004 QPS00005");
  EXPECT_EQ(Column(log, "TOTAL_PAGE_COUNT"), "5000 3000 5000 5000 7777 5000");
}

// One worker stores its agents' reports back to back: a report whose last line has no end
// (here with CR LF lines) must not take the next agent's PC line with it.
TEST_F(TallyServerTest, AReportWithoutAFinalLineEndLeavesTheNextAgentsRecordWhole) {
  const std::string unended =
      "<Client PC>\\r\\nNAME,\\\"PC-02\\\"\\r\\nAPPLI_VERSION,\\\"3.0\\\"\\r\\n<Printer>\\r\\n"
      "SERIAL,\\\"QPBARE\\\"";
  StartAgents(3, "{\"agents\": {\"" + Agent(2) + "\": {\"report\": \"" + unended + "\"}}}");
  SetIni("Thread Limit", "1");
  ListAgents({Entry(Agent(1)), Entry(Agent(2)), Entry(Agent(3))});
  ASSERT_EQ(RunServer("-c -b3 -gc"), 0);
  const auto log = TallyLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(Column(log, "NAME"), "PC-01 PC-02 PC-03");
  EXPECT_EQ(Column(log, "IP_ADDRESS"), Agent(1) + " " + Agent(2) + " " + Agent(3));
  EXPECT_EQ(Column(log, "SERIAL_NUMBER"), "QPS00001 QPBARE QPS00003");
  EXPECT_EQ(log[2].at("MAC_ADDRESS"), "02:1c:e5:00:00:03");
  EXPECT_EQ(log[2].at("TOTAL_PAGE_COUNT"), "5000");
}

TEST_F(TallyServerTest, CollectionFromMoreAgentsThanTheThreadLimit) {
  StartAgents(7, "{\"default\": {\"delay_ms\": 300}}");
  SetIni("Thread Limit", "3");
  std::vector<AgentEntry> entries;
  for (int n = 1; n <= 7; ++n) entries.push_back(Entry(Agent(n)));
  ListAgents(entries);
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  EXPECT_EQ(sim_->Peak(), 3);
  EXPECT_EQ(TallyLog().size(), 7u);
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(sim_->Received(Agent(n), "AAGENTGET:"), std::vector<std::string>{Datagram("AAGENTGET:", "")});
}

TEST_F(TallyServerTest, CancelThroughTheProgressBlockStopsTheCollection) {
  StartAgents(8, "{\"default\": {\"delay_ms\": 500}}");
  SetIni("Thread Limit", "1");
  std::vector<AgentEntry> entries;
  for (int n = 1; n <= 8; ++n) entries.push_back(Entry(Agent(n)));
  ListAgents(entries);
  const auto start = std::chrono::steady_clock::now();
  testsupport::ChildProcess process({install_.folder() + "tallyserver", "-cm", "-b3", "-g"}, install_.folder() + "run");
  plat::SharedBlock* block = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (block = plat::OpenSharedBlock(names::kCommonProgressBlock)) != nullptr; },
                                     20000));
  auto* progress = static_cast<ProgressStatusBlock*>(plat::BlockData(block));
  // The server makes the block first and fills it in afterwards.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return progress->total != 0; }, 20000));
  EXPECT_EQ(progress->total, 16);  // two steps per agent
  ASSERT_TRUE(testsupport::WaitUntil([&] { return progress->done >= 2; }, 20000));
  {
    GlobalLockGuard lock(names::kCommonProgressLock);
    progress->cancel = 1;
  }
  ASSERT_TRUE(process.Wait(60000));
  plat::CloseSharedBlock(block);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(process.exit_code(), 0);
  int refreshed = 0;
  for (int n = 1; n <= 8; ++n) {
    refreshed += int(sim_->Received(Agent(n), "AAREFRESH:").size());
    EXPECT_TRUE(sim_->Received(Agent(n), "AAGENTGET:").empty());
  }
  EXPECT_LT(refreshed, 8);
  EXPECT_FALSE(std::filesystem::exists(Tally("printer.dat")));
  EXPECT_EQ(ListedAgents().size(), 8u);  // the list is still saved
}

TEST_F(TallyServerTest, SettingsCommandsReachTheEnabledAgentsToTheByte) {
  StartAgents(2);
  AgentEntry disabled = Entry(Agent(2));
  disabled.enabled = 0;
  ListAgents({Entry(Agent(1)), disabled});

  ASSERT_EQ(RunServer("-c -sD*/*/*_9:05+W1_18:30"), 0);
  EXPECT_EQ(sim_->Received(Agent(1)),
            std::vector<std::string>{Datagram("AAGENTSCSET:", std::string("\x0b" "D*/*/*_9:05" "\x08" "W1_18:30") +
                                                                  std::string(1, '\0'))});
  const std::string list_before = ReadAll(Tally("agentlist.dat"));
  EXPECT_EQ(RunServer("-c -i0"), 1);
  EXPECT_EQ(RunServer("-c -i127.1.2.3"), 1);
  const std::string host = tally::LocalHostName();
  EXPECT_EQ(sim_->Received(Agent(1), "AAGENTSET:"),
            (std::vector<std::string>{Datagram("AAGENTSET:", std::string(1, char(host.size())) + host + std::string(1, '\0')),
                                      Datagram("AAGENTSET:", std::string("\x09" "127.1.2.3") + std::string(1, '\0'))}));
  EXPECT_EQ(ReadAll(Tally("agentlist.dat")), list_before);  // " -i" saves nothing
  EXPECT_TRUE(sim_->Received(Agent(2)).empty());

  // A port that is no port is refused; a port is sent, stored, and the refresh then goes there.
  ASSERT_EQ(RunServer("-c -p12x"), 0);
  const int port = sim_->port();
  ASSERT_EQ(RunServer("-c -p" + std::to_string(port)), 0);
  const std::string port_text = std::to_string(port);
  EXPECT_EQ(sim_->Received(Agent(1), "AAGENTSET:").back(),
            Datagram("AAGENTSET:", std::string("\x01" "0") + char(port_text.size()) + port_text + std::string(1, '\0')));
  EXPECT_EQ(sim_->Received(Agent(1), "AAGENTSET:").size(), 3u);
  EXPECT_EQ(sim_->Received(Agent(2), "AAREFRESH:").size(), 1u);  // disabled agents are refreshed
  EXPECT_EQ(Listed(ListedAgents(), Agent(2))->status, tally::kAnswered);
}

// "Port Number" and the "-p" command take every port from 1 to 65535 and refuse one beyond
// either end: at start a stored port beyond is set back to 11562, "-p" beyond sends and
// stores nothing.
TEST_F(TallyServerTest, PortsAreTakenFromTheFirstToTheLastAndRefusedBeyond) {
  struct StoredPort {
    const char* text;
    int read;
  } stored[] = {{"1", 1}, {"65535", 65535}, {"0", 11562}, {"65536", 11562}, {"12x", 11562}};
  for (const StoredPort& c : stored) {
    SetIni("Port Number", c.text);
    CServerIni before(Ini());
    EXPECT_EQ(tally::ReadAgentPort(&before), c.read) << c.text;
    ASSERT_EQ(RunServer(""), 0);
    CServerIni after(Ini());
    int32_t value = 0;
    after.ReadInt(kIniPortNumber, &value);
    EXPECT_EQ(value, c.read) << c.text;
  }

  StartAgents(1);
  ListAgents({Entry(Agent(1))});
  struct PortChange {
    const char* port;
    bool taken;
  } changes[] = {{"0", false}, {"65536", false}, {"1", true}, {"65535", true}};
  size_t sent = 0;
  for (const PortChange& c : changes) {
    const std::string agent_port = std::to_string(sim_->port());
    SetIni("Port Number", agent_port);
    ASSERT_EQ(RunServer(std::string("-c -p") + c.port), 0) << c.port;
    const std::vector<std::string> received = sim_->Received(Agent(1), "AAGENTSET:");
    CServerIni ini(Ini());
    int32_t value = 0;
    ini.ReadInt(kIniPortNumber, &value);
    if (c.taken) {
      const std::string text = c.port;
      ASSERT_EQ(received.size(), ++sent) << c.port;
      EXPECT_EQ(received.back(), Datagram("AAGENTSET:", std::string("\x01" "0") + char(text.size()) + text +
                                                            std::string(1, '\0')));
      EXPECT_EQ(value, std::stoi(text));
    } else {
      EXPECT_EQ(received.size(), sent) << c.port;
      EXPECT_EQ(std::to_string(value), agent_port) << c.port;
    }
  }
}

TEST_F(TallyServerTest, RepliesFromElsewhereAreIgnoredAndBadRepliesRefused) {
  StartAgents(7, "{\"agents\": {\"" + Agent(2) + "\": {\"answer\": \"other_port\"}, \"" + Agent(3) +
                     "\": {\"answer\": \"other_address\"}, \"" + Agent(4) + "\": {\"answer\": \"empty\"}, \"" +
                     Agent(5) + "\": {\"answer\": \"beyond\"}, \"" + Agent(6) + "\": {\"answer\": \"garbage\"}, \"" +
                     Agent(7) + "\": {\"answer\": \"oversized\"}}}");
  TraceOn();
  std::vector<AgentEntry> entries;
  for (int n = 1; n <= 7; ++n) entries.push_back(Entry(Agent(n), "host" + std::to_string(n)));
  ListAgents(entries);
  ASSERT_EQ(RunServer("-c -t"), 0);
  const std::vector<AgentEntry> list = ListedAgents();
  const std::map<int, int> expected = {{1, 1}, {2, 0}, {3, 0}, {4, 2}, {5, 2}, {6, 2}, {7, 2}};
  for (const auto& [n, status] : expected) {
    const AgentEntry* e = Listed(list, Agent(n));
    ASSERT_NE(e, nullptr) << Agent(n);
    EXPECT_EQ(e->status, status) << Agent(n);
    if (n > 1) {
      EXPECT_EQ(e->pc_name, "host" + std::to_string(n)) << Agent(n);  // unchanged
    }
  }
  EXPECT_EQ(Listed(list, Agent(1))->pc_name, "PC-01");
  const std::string trace = Trace();
  EXPECT_NE(trace.find("not the agent " + Agent(2)), std::string::npos);
  EXPECT_NE(trace.find("datagram from " + Agent(4)), std::string::npos);  // agent 3's reply came from .4
  EXPECT_NE(trace.find("refresh reply refused"), std::string::npos);
  EXPECT_NE(trace.find("reply of more than 4096 bytes refused"), std::string::npos);
  // Every trace line: the 24-character local time, a blank, one line of text (the garbage
  // and oversized replies never break a line).
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_GE(lines.size(), 2u);
  const std::regex stamped(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4} .+$)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  EXPECT_EQ(lines.front().substr(25), "tallyserver Service Start.");
  EXPECT_EQ(lines.back().substr(25), "tallyserver Service End.");
}

TEST_F(TallyServerTest, HugeReportIsRefusedAndTheOthersAreKept) {
  StartAgents(2, "{\"agents\": {\"" + Agent(2) + "\": {\"answer\": \"huge\", \"chunk\": 4096}}}");
  TraceOn();
  ListAgents({Entry(Agent(1), "PC-01"), Entry(Agent(2), "PC-02")});
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  const auto log = TallyLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].at("NAME"), "PC-01");
  EXPECT_EQ(Listed(ListedAgents(), Agent(2))->status, tally::kReplyError);
  EXPECT_NE(Trace().find("report of more than 1048576 bytes refused"), std::string::npos);
}

// A report is taken whole from the agent that sent it, or refused with a word: one that names
// another PC than its sender's list name gets its sender's address, MAC address, location and
// contact; one that names more printers than arrived (the rest was lost on the way) is
// refused, never stored in part.
TEST_F(TallyServerTest, ReportsAreTakenWholeFromTheAgentThatSentThem) {
  auto report = [](const std::string& pc, int named, int held) {
    std::string text = "<Client PC>\\nNAME,\\\"" + pc + "\\\"\\nAPPLI_VERSION,\\\"3.0\\\"\\nNUMBER_OF_PRINTER,\\\"" +
                       std::to_string(named) + "\\\"\\n";
    for (int p = 1; p <= held; ++p)
      text += "<Printer>\\nMODEL,\\\"QP-" + std::to_string(p) + "\\\"\\nSERIAL,\\\"" + pc + "-" + std::to_string(p) + "\\\"\\n";
    return "{\"report\": \"" + text + "\"}";
  };
  StartAgents(3, "{\"agents\": {\"" + Agent(2) + "\": " + report("OTHER-PC", 1, 1) + ", \"" + Agent(3) +
                     "\": " + report("BIG-PC", 9000, 3) + "}}");
  TraceOn();
  ListAgents({Entry(Agent(1)), Entry(Agent(2)), Entry(Agent(3))});
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  const auto log = TallyLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(Column(log, "NAME"), "PC-01 OTHER-PC");
  const auto& other = log[1];
  EXPECT_EQ(other.at("IP_ADDRESS"), Agent(2));
  EXPECT_EQ(other.at("MAC_ADDRESS"), "02:1c:e5:00:00:02");
  EXPECT_EQ(other.at("LOCATION"), "Room 2");
  EXPECT_EQ(other.at("CONTACT"), "admin2@example.test");
  EXPECT_EQ(other.at("SERIAL_NUMBER"), "OTHER-PC-1");
  EXPECT_NE(Trace().find("(listed as PC-02) names the PC OTHER-PC"), std::string::npos);
  EXPECT_EQ(Listed(ListedAgents(), Agent(3))->status, tally::kReplyError);
  EXPECT_NE(Trace().find("report refused: it names 9000 printers and 3 arrived"), std::string::npos);
}

// csvkeysort's failures leave a tally log: the previous one, or the new one when the previous
// one held no record; its two inputs are deleted only after it succeeded.
TEST_F(TallyServerTest, FailedReorderPutsTheTallyLogBack) {
  StartAgents(1);
  TraceOn();
  ListAgents({Entry(Agent(1))});
  const std::string header = Lines(ReadAll(install_.folder() + "tallyserver.dat"))[2] + "\n";
  const std::string previous = header + "\"old record\"\n";
  std::filesystem::remove(install_.folder() + "csvkeysort");
  WriteAll(install_.folder() + "csvkeysort", "#!/bin/sh\nexit 5\n");
  ::chmod((install_.folder() + "csvkeysort").c_str(), 0755);

  WriteAll(Tally("printer.dat"), previous);
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  EXPECT_EQ(ReadAll(Tally("printer.dat")), previous);
  EXPECT_FALSE(std::filesystem::exists(Tally("pre_printer.log")));
  EXPECT_TRUE(std::filesystem::exists(Tally("new_printer.log")));
  EXPECT_NE(Trace().find("csvkeysort ended with 5"), std::string::npos);

  std::filesystem::remove(install_.folder() + "csvkeysort");
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  EXPECT_EQ(ReadAll(Tally("printer.dat")), previous);
  EXPECT_NE(Trace().find("csvkeysort could not be started"), std::string::npos);

  // A previous log without records: the new log takes its place.
  WriteAll(Tally("printer.dat"), header);
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  const std::vector<std::string> lines = Lines(ReadAll(Tally("printer.dat")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[1])[0], "PC-01");
  EXPECT_FALSE(std::filesystem::exists(Tally("new_printer.log")));
  EXPECT_FALSE(std::filesystem::exists(Tally("pre_printer.log")));
}

// A previous tally log with a record whose quote never closes: the reorder passes over that
// line only, the merged log holds every other record, and the logs it merged are kept aside
// as they were, with a line in the trace; nothing of them is deleted.
TEST_F(TallyServerTest, ReorderThatPassedOverRecordsKeepsTheLogsItMerged) {
  StartAgents(1);
  TraceOn();
  ListAgents({Entry(Agent(1))});
  const std::string header = Lines(ReadAll(install_.folder() + "tallyserver.dat"))[2] + "\n";
  const std::string previous = header + "\"PC-09\",\"open\n";
  WriteAll(Tally("printer.dat"), previous);
  ASSERT_EQ(RunServer("-c -b3 -g"), 0);
  const std::vector<std::string> lines = Lines(ReadAll(Tally("printer.dat")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Fields(lines[1])[0], "PC-01");
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(Tally(""))) {
    const std::string name = entry.path().filename().string();
    if (name.find("_damaged_") != std::string::npos) kept.push_back(name.substr(0, name.find("_damaged_")));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"new_printer", "pre_printer"}));
  for (const auto& entry : std::filesystem::directory_iterator(Tally(""))) {
    if (entry.path().filename().string().rfind("pre_printer_damaged_", 0) == 0) {
      EXPECT_EQ(ReadAll(entry.path().string()), previous);
    }
  }
  EXPECT_NE(Trace().find("csvkeysort passed over records it could not read (exit 7)"), std::string::npos);
}

TEST_F(TallyServerTest, EmptyListDeletesTheTallyLogOfItsMode) {
  WriteAll(Tally("printer.dat"), "x");
  WriteAll(Tally("printer.log"), "y");
  WriteAll(Tally("pre_printer.log"), "z");
  ASSERT_EQ(RunServer("-c -g"), 0);  // plain mode: "printer.log"
  EXPECT_TRUE(std::filesystem::exists(Tally("printer.dat")));
  EXPECT_FALSE(std::filesystem::exists(Tally("printer.log")));
  EXPECT_FALSE(std::filesystem::exists(Tally("pre_printer.log")));
}

TEST_F(TallyServerTest, AgentsAddedByAddressRangeAndFileAreRefreshed) {
  StartAgents(3);
  ASSERT_EQ(RunServer("-c -a" + Agent(1) + "-" + Agent(2)), 0);
  std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].pc_name, "PC-01");
  EXPECT_EQ(list[1].pc_name, "PC-02");
  // The agent text as the next word: the same as written directly after the option.
  ASSERT_EQ(RunServer("-c -a " + Agent(3)), 0);
  list = ListedAgents();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].pc_name, "PC-03");
  // A file whose first line is an address: every line is an address (or a range).
  WriteAll(install_.folder() + "agents list.txt", Agent(3) + "\n\n" + Agent(1) + "-" + Agent(2) + "\nDESK9\nDESK-10\n");
  ASSERT_EQ(RunServer("-c -al" + install_.folder() + "agents list.txt"), 0);
  list = ListedAgents();
  // Duplicates removed; "DESK9" stays as an address nobody answers, "DESK-10" is a range of
  // two malformed addresses, which adds nothing.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].address, "DESK9");
  EXPECT_EQ(list[3].pc_name, "PC-03");
}

TEST_F(TallyServerTest, ArgumentsAreTakenUpToTheirWidthsAndRefusedBeyond) {
  TraceOn();
  ListAgents({Entry(Agent(61), "keep")});
  ASSERT_EQ(RunServer("-c -a" + std::string(256, 'n')), 0);
  ASSERT_EQ(RunServer("-c -k" + std::string(2048, 'k')), 0);
  ASSERT_EQ(RunServer("-c -al/" + std::string(511, 'f') + ".txt"), 0);
  // At their full widths: a name nobody has and a file that is not there.
  ASSERT_EQ(RunServer("-c -k" + std::string(2047, 'k')), 0);
  ASSERT_EQ(RunServer("-c -al/" + std::string(506, 'f') + ".txt"), 0);
  const std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].pc_name, "keep");
  const std::string trace = Trace();
  EXPECT_NE(trace.find("Argument of  -a refused: 256 characters, at most 255"), std::string::npos);
  EXPECT_NE(trace.find("Argument of  -k refused: 2048 characters, at most 2047"), std::string::npos);
  EXPECT_NE(trace.find("Argument of  -al refused: 516 characters, at most 511"), std::string::npos);
  EXPECT_EQ(trace.find("refused: 2047 characters"), std::string::npos);
  EXPECT_EQ(trace.find("refused: 511 characters"), std::string::npos);
  EXPECT_NE(trace.find("list file can't open"), std::string::npos);
}

TEST_F(TallyServerTest, IndexListsDeleteSwitchAndSelectAgents) {
  StartAgents(4);
  std::vector<AgentEntry> entries;
  for (int n = 1; n <= 4; ++n) entries.push_back(Entry(Agent(n), "PC-0" + std::to_string(n)));
  ListAgents(entries);
  ASSERT_EQ(RunServer("-c -lg00000002"), 0);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(sim_->Received(Agent(n), "AAGETINFO:").size(), (n == 1 || n == 3) ? 1u : 0u) << n;
  ASSERT_EQ(RunServer("-c -lg -b3"), 0);  // the blank ends the list: all agents
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(sim_->Received(Agent(n), "AAGETINFO:").empty()) << n;
  ASSERT_EQ(RunServer("-c -lo00010001"), 0);
  EXPECT_EQ(ListedAgents()[1].enabled, 1);
  ASSERT_EQ(RunServer("-c -lo0002"), 0);
  ASSERT_EQ(RunServer("-c -kpc-04"), 0);
  ASSERT_EQ(RunServer("-c -lk00000001"), 0);
  const std::vector<AgentEntry> list = ListedAgents();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].pc_name, "PC-03");
  EXPECT_EQ(list[0].enabled, 0);
  ASSERT_EQ(RunServer("-c -lk9999"), 0);
  EXPECT_TRUE(ListedAgents().empty());
}

}  // namespace
}  // namespace tally_test
