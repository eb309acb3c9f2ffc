// The reports of a refresh of the simulated fleet, mailed to the mail test peer and read back
// with Python's csv and xml modules: the refresh export with its report phases, and logrunner
// as the scheduler starts it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <map>
#include <sstream>

#include "collection_fixture.h"
#include "platform/profile_ini.h"
#include "read_back.h"
#include "testsupport/mail_peer.h"

namespace ledger_test {
namespace {

const std::vector<std::string> kReportOrder = {"net_prn_log.csv", "local_prn_log.csv", "list.csv",
                                               "net_prn_log.xml", "local_prn_log.xml"};

class ReportRunTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(peer_.ok()) << peer_.error();
    // The recording stand-in of the tally server, leaving two local records.
    const std::string program = installation_->folder() + "tallyserver";
    unlink(program.c_str());
    WriteFile(program, ReadFile(TALLYSERVER_STUB));
    chmod(program.c_str(), 0755);
    WriteFile(installation_->folder() + "collected.dat",
              "NAME,IP_ADDRESS,TOTAL_PAGE_COUNT\r\n\"pc1\",\"127.1.0.1\",\"5\"\r\n"
              "\"pc2\",\"127.1.0.2\",\"6\"\r\n");
    setenv("PELORIN_TALLY_DATA", (installation_->folder() + "collected.dat").c_str(), 1);
    devices_ = {OfFleet(fleet_.Of("printer")), OfFleet(fleet_.Of("mfp")),
                {"QPA9999002", "021ce0fffff2", fleet_.silent_address, "gone"}};
    MakeFleetLogDevices({{devices_[0], 1}, {devices_[1], 4}, {devices_[2], 1}});
    AddToDeviceList(devices_);  // for the device list report
    PointSettingsAtPeer();
  }
  void TearDown() override {
    unsetenv("PELORIN_TALLY_DATA");
    CollectionTest::TearDown();
  }

  // A settings file of defaults (every report on), with the mail keys set.
  void PointSettingsAtPeer() {
    int32_t records = 0;
    ASSERT_EQ(Fn<Get_LogSendMaxRecord_fn>("Get_LogSendMaxRecord")(&records), 0);
    const std::string ini = Devlog("LogSetting.ini");
    const std::string port = std::to_string(peer_.smtp_port());
    ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPServerAddress", peer_.host(), ini.c_str()));
    ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPServerPortNumber", port.c_str(), ini.c_str()));
    for (const char* key : {"MailAddressInCSV", "MailAddressInXML"})
      ASSERT_TRUE(plat::WriteProfileString("LogSetting", key, "admin@example.test", ini.c_str()));
    ASSERT_TRUE(plat::WriteProfileString("LogSetting", "FromAddress", "ledger@example.test", ini.c_str()));
  }

  static std::vector<std::string> AttachmentNames(const std::vector<testmail::ReceivedMail>& mails) {
    std::vector<std::string> names;
    for (const auto& mail : mails) names.push_back(mail.attachments.empty() ? "" : mail.attachments[0].name);
    return names;
  }

  const testmail::ReceivedMail* MailOf(const std::vector<testmail::ReceivedMail>& mails,
                                       const std::string& attachment) {
    for (const auto& mail : mails)
      if (!mail.attachments.empty() && mail.attachments[0].name == attachment) return &mail;
    ADD_FAILURE() << "no mail with " << attachment;
    return nullptr;
  }

  Records Read(const testmail::ReceivedMail* mail, const std::string& mode) {
    if (mail == nullptr) return {};
    const std::string path = installation_->folder() + "arrived-" + mail->attachments[0].name;
    WriteFile(path, mail->attachments[0].data);
    return ReadBack(mode, path);
  }

  // {name, caption} of every item of the installation's item table: the caption of the network
  // reports (field 3), or of the local devices' reports (field 4).
  std::map<std::string, std::string> ItemCaptions(size_t field = 2) const {
    std::map<std::string, std::string> captions;
    std::istringstream lines(ReadFile(installation_->folder() + "logitem.csv"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> fields = SplitCsvLine(line);
      if (fields.size() > field) captions[fields[1]] = fields[field];
    }
    return captions;
  }

  // The network reports against the devices' MIB logs: one CSV row and one XML block per
  // device, in list order, with the values of its last record, in every column the log has
  // (the report's own row number aside). A column the item table, the report or the XML
  // template names otherwise than the log leaves its value out.
  void ExpectNetworkReportsEqualTheLogs(const std::vector<testmail::ReceivedMail>& mails) {
    const Records table = Read(MailOf(mails, "net_prn_log.csv"), "csv");
    ASSERT_EQ(table.size(), devices_.size() + 1);
    const auto& head = table[0];
    auto column = [&](const std::string& caption) {
      return static_cast<size_t>(std::find(head.begin(), head.end(), caption) - head.begin());
    };
    const Records blocks = Read(MailOf(mails, "net_prn_log.xml"), "xml");
    ASSERT_EQ(blocks.size(), devices_.size());
    const std::map<std::string, std::string> captions = ItemCaptions();
    size_t values_seen = 0;
    for (size_t d = 0; d < devices_.size(); ++d) {
      const MibLog log = MibOf(devices_[d]);
      ASSERT_FALSE(log.names.empty());
      for (const std::string& name : log.names) {
        if (name == "ID") continue;
        const auto caption = captions.find(name);
        ASSERT_NE(caption, captions.end()) << name << " is no item of the item table";
        ASSERT_LT(column(caption->second), head.size()) << caption->second;
        EXPECT_EQ(table[d + 1].at(column(caption->second)), log.Value(name)) << name << " of device " << d;
        EXPECT_NE(std::find(blocks[d].begin(), blocks[d].end(), name + "=" + log.Value(name)), blocks[d].end())
            << name << " of device " << d;
        values_seen += !log.Value(name).empty();
      }
      // The device columns come from the device's status log, which names the device as the
      // test listed it.
      const TestDevice& device = devices_[d];
      const std::pair<const char*, std::string> listed[] = {
          {"NAME", device.name}, {"DEVICE_TYPE", "Model"}, {"IP_ADDRESS", device.ip},
          {"SERIAL_NUMBER", device.serial}, {"MAC_ADDRESS", device.mac}};
      for (const auto& [name, value] : listed) {
        const auto caption = captions.find(name);
        ASSERT_NE(caption, captions.end()) << name << " is no item of the item table";
        ASSERT_LT(column(caption->second), head.size()) << caption->second;
        EXPECT_EQ(table[d + 1].at(column(caption->second)), value) << name << " of device " << d;
        EXPECT_NE(std::find(blocks[d].begin(), blocks[d].end(), std::string(name) + "=" + value), blocks[d].end())
            << name << " of device " << d;
      }
    }
    EXPECT_GT(values_seen, 100u);
  }

  // The local devices' report against the records the tally server collected: each column
  // under the caption of its item.
  void ExpectLocalReportEqualsTheCollection(const Records& local) {
    ASSERT_EQ(local.size(), 3u);
    const auto& head = local[0];
    const std::map<std::string, std::string> captions = ItemCaptions(3);
    const std::pair<const char*, const char*> collected[] = {
        {"NAME", "pc2"}, {"IP_ADDRESS", "127.1.0.2"}, {"TOTAL_PAGE_COUNT", "6"}};
    for (const auto& [name, value] : collected) {
      const auto caption = captions.find(name);
      ASSERT_NE(caption, captions.end()) << name << " is no item of the item table";
      const auto at = std::find(head.begin(), head.end(), caption->second);
      ASSERT_NE(at, head.end()) << caption->second;
      EXPECT_EQ(local[2].at(static_cast<size_t>(at - head.begin())), value) << name;
    }
  }

  // Holds each mail's answer until released (see the refresh test).
  testmail::MailPeer peer_{testmail::PeerOptions().HoldReplies()};
  std::vector<TestDevice> devices_;
};

TEST_F(ReportRunTest, ARefreshMailsItsReportsInOrderWhileThePhasesGoOneThenTwo) {
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  // Each phase's mails are answered only once the poll has seen that phase running, so a busy
  // machine cannot let a phase pass between two polls.
  const int csv_mails = 3, all_mails = static_cast<int>(kReportOrder.size());
  ASSERT_EQ(RunPolled([&] { return Fn<Refresh_AllLogDeviceP3_fn>("Refresh_AllLogDeviceP3")(); }, &seen,
                      [&](const LogStatusBlock& s) {
                        if (s.csv_phase == 1) peer_.ReleaseThrough(csv_mails);
                        if (s.xml_phase == 1) peer_.ReleaseThrough(all_mails);
                      }),
            0);
  // The CSV phase runs and ends before the XML phase starts; both end finished.
  bool csv_running = false, xml_running = false;
  for (const LogStatusBlock& s : seen) {
    if (s.csv_phase == 1) {
      csv_running = true;
      EXPECT_EQ(s.xml_phase, 0);
    }
    if (s.xml_phase == 1) {
      xml_running = true;
      EXPECT_EQ(s.csv_phase, 2);
    }
    if (s.xml_phase != 0) {
      EXPECT_EQ(s.csv_phase, 2);
    }
  }
  EXPECT_TRUE(csv_running);
  EXPECT_TRUE(xml_running);
  EXPECT_EQ(seen.back().csv_phase, 2);
  EXPECT_EQ(seen.back().xml_phase, 2);

  const auto mails = peer_.Messages();
  EXPECT_EQ(AttachmentNames(mails), kReportOrder);
  ExpectNetworkReportsEqualTheLogs(mails);
  const Records local = Read(MailOf(mails, "local_prn_log.csv"), "csv");
  ASSERT_EQ(local.size(), 3u);
  EXPECT_EQ(local[2].at(1), "pc2");
  ExpectLocalReportEqualsTheCollection(local);
  EXPECT_EQ(Read(MailOf(mails, "list.csv"), "csv").size(), devices_.size() + 1);
  EXPECT_EQ(Read(MailOf(mails, "local_prn_log.xml"), "xml").size(), 2u);
}

TEST_F(ReportRunTest, LogrunnerLeavesTheNetworkAndDeviceListReportsInTheServer) {
  unlink((installation_->folder() + names::kTallyColumnDefinitionFile).c_str());  // no local logs
  peer_.ReleaseThrough(std::numeric_limits<int>::max());  // every mail answered at once
  std::string output;
  int code = -9;
  ASSERT_EQ(plat::RunForOutput({installation_->folder() + "logrunner", "-pro"}, &output, &code), 0);
  EXPECT_EQ(code, 0);
  const auto mails = peer_.Messages();
  EXPECT_EQ(AttachmentNames(mails),
            (std::vector<std::string>{"net_prn_log.csv", "list.csv", "net_prn_log.xml"}));
  ExpectNetworkReportsEqualTheLogs(mails);
}

}  // namespace
}  // namespace ledger_test
