// " -no" as the console's local-devices dialog builds it: every field read back from
// "server.ini", and the messages each agent version receives, to the byte; and the format
// errors, which end the run without saving the agent list.
#include <cstdio>

#include "name_service.h"
#include "serverini/server_ini.h"
#include "tally_fixture.h"
#include "testsupport/case_names.h"
#include "testsupport/cipher_oracle.h"

namespace tally_test {
namespace {

using testsupport::PrintTo;

// The expected datagram in the hex form that the simulator's received messages are compared in.
// The count byte is written in every case, so the tests need a readable local host name.
std::string Datagram(const std::string& text, const std::string& payload) {
  const std::string host = tally::LocalHostName();
  return Hex(text + std::string(1, char(host.size())) + host + payload + std::string(1, '\0'));
}

// The console's form: "-cm -no" + "n%03d%s%03d%s%05d%05d%04d0%s" and the notification block.
std::string ConsoleText(bool on, const std::string& mail, const std::string& smtp, int smtp_port, int agent_port,
                        const std::string& schedule, const std::string& block) {
  // Both texts are preceded by three-digit lengths, the ports have five digits and the schedule
  // length four. That length is the text's plus one, which is the size of the encoded schedule: 33
  // characters give "0034". A fixed "0" stands between it and the schedule.
  char head[512];
  std::snprintf(head, sizeof head, "%c%03d%s%03d%s%05d%05d%04d0%s", on ? 'n' : 'f', int(mail.size()),
                mail.c_str(), int(smtp.size()), smtp.c_str(), smtp_port, agent_port, int(schedule.size()) + 1,
                schedule.c_str());
  return head + block;
}

// The block as the console writes it: "%1d%1d%1d", "%03d" (000), 15 rows "%1d%05d%1d".
std::string ConsoleBlock() {
  std::string rows;
  char row[16];
  for (int k = 1; k <= 15; ++k) {
    // Row 1 is "1000101": on, 10, on. Row 15 is "1001500" and is the one row whose last digit is
    // 0, so that a reader that is off by a column or a row shows up.
    std::snprintf(row, sizeof row, "%1d%05d%1d", k % 2, k * 10, k == 15 ? 0 : 1);
    rows += row;
  }
  const std::string block = "110000" + rows;
  char length[8];
  // The length leaves out its own three digits: 6 + 15 * 7 = 111.
  std::snprintf(length, sizeof length, "%03d", int(block.size()));
  return length + block;
}

class NotificationCommandTest : public TallyTest {};

// One run is checked twice: first what it stored, then what each agent received. The versions are
// not in ascending order, so the choice of messages cannot pass by following the position in the
// list.
TEST_F(NotificationCommandTest, SettingsAreStoredFieldByFieldAndSentByAgentVersion) {
  // Agents of versions 1.0, 1.5, 3.0, 2.1 and 3.1.
  StartAgents(5, "{\"agents\": {\"" + Agent(1) + "\": {\"version\": \"1.0\"}, \"" + Agent(2) +
                     "\": {\"version\": \"1.5\"}, \"" + Agent(3) + "\": {\"version\": \"3.0\"}, \"" + Agent(4) +
                     "\": {\"version\": \"2.1\"}, \"" + Agent(5) + "\": {\"version\": \"3.1\"}}}");
  const char* versions[] = {"1.0", "1.5", "3.0", "2.1", "3.1"};
  std::vector<tally::AgentEntry> entries;
  for (int n = 1; n <= 5; ++n) entries.push_back(Entry(Agent(n), "PC-0" + std::to_string(n), versions[n - 1]));
  ListAgents(entries);
  SetIni("SMTP AuthType", "1");
  // A user name an older version stored under the key text alone: the agents get that form.
  const std::string user = testsupport::OracleEncrypt("tally-user", "QARN_VELOSK");
  SetIni("SMTP UserName", "\"" + user + "\"");
  // The key is spelled "NTML", while the tag sent to the agents is "[USENTLM]".
  SetIni("SMTP UseNTML", "1");
  SetIni("Report", "ON", "REPORT");

  const std::string schedule = "D*/*/*_9:05+W3_18:30+D*/*/15_7:00";
  const std::string block = ConsoleBlock();
  const std::string text = ConsoleText(true, "ops@example.test", "mail.example.test", 70000, sim_->port(), schedule, block);
  // The text follows "-no" without a blank, as the console sends it.
  ASSERT_EQ(RunServer("-cm -no" + text), 0);

  CServerIni ini(Ini());
  std::string value;
  int32_t number = 0;
  // Starts as the opposite of the first expected value, so a read that leaves it untouched fails.
  bool flag = false;
  ini.ReadBool(kIniNotification, &flag);
  EXPECT_TRUE(flag);
  ini.ReadString(kIniNotificationAddress, &value);
  EXPECT_EQ(value, "ops@example.test");
  ini.ReadString(kIniSmtpServer, &value);
  EXPECT_EQ(value, "mail.example.test");
  ini.ReadInt(kIniSmtpPort, &number);
  EXPECT_EQ(number, 25);  // 70000 is no port
  ini.ReadInt(kIniPortNumber, &number);
  EXPECT_EQ(number, sim_->port());
  ini.ReadBool(kIniSendResolved, &flag);
  EXPECT_TRUE(flag);
  ini.ReadBool(kIniFlashAnimation, &flag);
  EXPECT_FALSE(flag);
  for (int k = 1; k <= 15; ++k) {
    ini.ReadBool(kIniEnable, &flag, k);
    EXPECT_EQ(flag, k % 2 == 1) << k;
    ini.ReadInt(kIniDelayInterval, &number, k);
    EXPECT_EQ(number, k * 10) << k;
    ini.ReadBool(kIniSendOnce, &flag, k);
    EXPECT_EQ(flag, k != 15) << k;
  }
  EXPECT_NE(ReadAll(Ini()).find("Delay Interval 1=10\n"), std::string::npos);  // no leading zeros

  const std::string encoded = std::string("\x0b" "D*/*/*_9:05" "\x08" "W3_18:30" "\x0c" "D*/*/15_7:00");
  // What remains is the head up to the fixed "0", 55 characters here. It is the console's own
  // text, so the agents still get 70000 as the SMTP port although 25 was stored.
  const std::string settings = text.substr(0, text.size() - block.size() - schedule.size());
  const std::string port = std::to_string(sim_->port());
  const std::string smtp = "[AUT]1[USER]" + user + "[PASS][DOM][USENTLM]1[ENC]0[CER]1[FRM]pelorin-tally@localhost";  // the certificate checked unless turned off
  for (int n = 1; n <= 5; ++n) {
    std::vector<std::string> expected;
    // Version 1.0 gets the encoded schedule alone; the others get the head in front of it.
    expected.push_back(n == 1 ? Datagram("AAGENTSCSET:", encoded) : Datagram("AAGENTSETALL:", settings + encoded));
    // The block goes out as it came in, with its three-digit length.
    if (n == 5) expected.push_back(Datagram("AANOTIFICATIONSET:", block));
    expected.push_back(Datagram("AASMTPSECURITYSET:", smtp));
    expected.push_back(Datagram("AAREPORTSET:", "[REPRT]ON[FORMAT]CSV[EMAILADDRESS]"));
    // The port payload ends in its own zero byte, and Datagram() adds the terminator after it.
    expected.push_back(Datagram("AAGENTSET:", std::string("\x01" "0") + char(port.size()) + port + std::string(1, '\0')));
    expected.push_back(Datagram("AAREFRESH:", ""));
    // Comparing whole lists also checks the order and catches a message too many: six for version
    // 3.1, five for the others.
    EXPECT_EQ(sim_->Received(Agent(n)), expected) << Agent(n);
  }
}

TEST_F(NotificationCommandTest, TextEndingAfterTheScheduleSendsNoNotificationSettings) {
  StartAgents(1);
  ListAgents({Entry(Agent(1), "PC-01", "3.1")});
  const std::string text = ConsoleText(false, "", "", 25, sim_->port(), "W1_8:00", "");
  // The blank before "-b3" ends the text, so the next switch is not taken for a notification
  // block.
  ASSERT_EQ(RunServer("-c -no" + text + " -b3"), 0);
  const std::vector<std::string> received = sim_->Received(Agent(1));
  // Five and not six, although a 3.1 agent would be sent a block if there were one.
  ASSERT_EQ(received.size(), 5u);
  // The last 7 characters are the plain schedule, replaced here by its counted form.
  EXPECT_EQ(received[0], Datagram("AAGENTSETALL:", text.substr(0, text.size() - 7) + "\x07W1_8:00"));
  EXPECT_EQ(sim_->Received(Agent(1), "AANOTIFICATIONSET:").size(), 0u);
  // An absent block must not be stored as fifteen rows switched off.
  EXPECT_EQ(ReadAll(Ini()).find("Enable 1=OFF"), std::string::npos);
  bool flag = true;
  CServerIni(Ini()).ReadBool(kIniNotification, &flag);
  EXPECT_FALSE(flag);
}

struct FormatCase {
  const char* name;
  std::string text;  // after " -no"
  const char* trace;
  const char* mail;  // the notification address written before the error ("-": none)
};

class NotificationFormatTest : public NotificationCommandTest, public ::testing::WithParamInterface<FormatCase> {};

// The exit code is 0 even for a format error, so the error shows in the trace and in the untouched
// list. The trace must be on before the run.
TEST_P(NotificationFormatTest, EndsTheRunWithoutSavingTheList) {
  const FormatCase& c = GetParam();
  TraceOn();
  SetIni("Connection timeout", "0");
  const std::string list = "\"a\",\"" + Agent(61) + "\",\"\",\"\",1,0,\"\",\"\"\n";  // saving would add a CR
  WriteAll(Tally("agentlist.dat"), list);
  ASSERT_EQ(RunServer("-c -no" + c.text), 0);
  EXPECT_NE(Trace().find(std::string("Parameter format error(") + c.trace + ")"), std::string::npos) << Trace();
  EXPECT_EQ(ReadAll(Tally("agentlist.dat")), list);
  // Fields are stored as they are read: an address that was accepted stays in the file when a
  // later field fails.
  if (std::string(c.mail) != "-") {
    std::string mail;
    CServerIni(Ini()).ReadString(kIniNotificationAddress, &mail);
    EXPECT_EQ(mail, c.mail);
  }
}

// Each text breaks at one field, with those before it valid. "010smtp.host" promises 10 characters
// and has 9; "0025" is one digit short of a port; " 008" has a blank where a digit belongs; "0020"
// asks for more schedule than the 7 characters of "W1_8:00"; the last announces a block of 111
// characters and brings 6.
INSTANTIATE_TEST_SUITE_P(
    Fields, NotificationFormatTest,
    ::testing::Values(
        FormatCase{"NoSwitch", "", "-no switch", "-"},
        FormatCase{"MailLengthCut", "n01", "-no mail length", "-"},
        FormatCase{"BlankInTheAddress", "n012ops@ex ample.t", "-no email", "-"},
        FormatCase{"AddressBeyondTheEnd", "n012ops@", "-no email", "-"},
        FormatCase{"ServerLengthCut", "n005a@b.c0", "-no server length", "a@b.c"},
        FormatCase{"ServerBeyondTheEnd", "n005a@b.c010smtp.host", "-no server", "a@b.c"},
        FormatCase{"SmtpPortCut", "n005a@b.c004smtp0025", "-no smtp port", "a@b.c"},
        FormatCase{"AgentPortCut", "n005a@b.c004smtp00025115", "-no tally port", "a@b.c"},
        FormatCase{"ScheduleLengthBlank", "n005a@b.c004smtp0002511562 008", "-no schedule length", "a@b.c"},
        FormatCase{"ScheduleBeyondTheEnd", "n005a@b.c004smtp000251156200200W1_8:00", "-no schedule", "a@b.c"},
        FormatCase{"BlockBeyondTheEnd", "n005a@b.c004smtp00025115620008" "0W1_8:00" "111110000", "-no notification",
                   "a@b.c"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tally_test
