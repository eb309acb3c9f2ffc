// Mail composition from the installation's templates and catalog, over a device list that
// the test stands in for; the application log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "app_log.h"
#include "common/device_record.h"
#include "mail_compose.h"
#include "mail_template.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace alertcore {
namespace {

// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The one device the stand-in list holds.
struct ListedDevice {
  std::string key = "00000QMA0002502021ce00009c6127000010002";
  std::string address = "127.0.10.2";
  bool listed = true;
} g_device;

int32_t CreateObject(DeviceListHandle* handle) {
  *handle = &g_device;
  return 1;
}
// The handle points to a global object, so there is nothing to free.
void ReleaseObject(DeviceListHandle) {}
// The record stays untouched; GetDataByOid ignores it and answers from g_device as well.
int32_t GetDeviceStatus(const char* key, DeviceRecord*, uint8_t*, DeviceListHandle) {
  return g_device.listed && g_device.key == key ? 0 : -1;
}
int32_t GetDataByOid(DeviceRecord*, int32_t, uint8_t kind, int32_t item, uint8_t* found, char* text,
                     DeviceListHandle) {
  *found = 1;
  // An item without an entry below shows up as "?" in the composed text.
  std::string value = "?";
  if (kind == 1 && item == 12) value = g_device.address;
  if (kind == 0 && item == 5001) value = "QM-4055ci";
  if (kind == 0 && item == 5000) value = "mfp-0002";
  // Two items carry the serial number; 10026 is the one in the tag that AddSerialToSubject
  // inserts.
  if (kind == 0 && (item == 5008 || item == 10026)) value = "QMA0002502";
  if (kind == 0 && item == 16) value = "Floor 3";
  if (kind == 0 && item == 5007) value = "Ready";
  if (kind == 0 && item == 5019) value = "10194";
  std::strcpy(text, value.c_str());
  return 0;
}

// Each test gets its own installation folder. The log has a relative name and Log() looks for it
// in that folder, so the tests rely on the installation's folder being the current one while lines
// are written.
class CompositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    list_.createObject = CreateObject;
    list_.releaseObject = ReleaseObject;
    list_.getDeviceStatus = GetDeviceStatus;
    list_.getDataByOid = GetDataByOid;
    // g_device is global and would otherwise carry one test's changes into the next.
    g_device = ListedDevice();
  }
  void TearDown() override { installation_.reset(); }

  ComposeInput Input(MailRequest request) const {
    ComposeInput input;
    input.request = request;
    input.deviceKey = g_device.key;
    // Kind 6, the unit life mails of these tests, needs another message than the rest, whose
    // catalog text is the "Toner low" of the expected subjects.
    input.messageId = request.kind == 6 ? "MES000090208" : "MES000090206";
    return input;
  }
  std::string Log() const { return ReadAll(installation_->folder() + "applog.log"); }
  void WriteTemplates(const std::string& text) {
    std::ofstream(installation_->folder() + kTemplateFile, std::ios::binary | std::ios::trunc) << text;
  }

  std::unique_ptr<plat::TestInstallation> installation_;
  ListLibrary list_;
  const AppLogWriter log_{"applog.log"};
};

TEST_F(CompositionTest, OccurrenceOfAColourNamesItInSubjectAndConditionLine) {
  MailQueueRecord mail;
  ASSERT_TRUE(ComposeMail(Input(MailRequest{kOccurrence, 3, kConsumableLow, 1, " (C)", 0}), list_, log_, &mail));
  EXPECT_STREQ(mail.subject, "Pelorin Professional 3 [Toner low (C)] QM-4055ci mfp-0002");
  EXPECT_STREQ(mail.body,
               "Pelorin Professional 3 reports a condition of a device.\r\n"
               "\r\n"
               "Status: Toner low (C)\r\n"
               "Model Name: QM-4055ci\r\n"
               "Node Name: mfp-0002\r\n"
               "Serial Number: QMA0002502\r\n"
               "Location: Floor 3\r\n"
               "Device State: Ready\r\n"
               "Total Page Count: 10194 pages\r\n"
               "Web page: http://127.0.10.2/\r\n");
  EXPECT_EQ(mail.mode, kOccurrence);
  EXPECT_EQ(mail.colour, 1);
  // The summary of the mail in the application log.
  const std::string log = Log();
  // The summary is no copy of the body: its status line lacks the colour and the serial number
  // follows the web page. The text is searched for, not compared whole, because a time stamp
  // precedes the level.
  EXPECT_NE(log.find("[Error] Pelorin Professional 3 [Toner low (C)] QM-4055ci mfp-0002\n"
                     " Info mail - Pelorin Professional 3 [Toner low (C)] QM-4055ci mfp-0002\n"
                     " Info mail - Status: Toner low\n"
                     " Info mail - Model Name: QM-4055ci\n"
                     " Info mail - Node Name: mfp-0002\n"
                     " Info mail - Location: Floor 3\n"
                     " Info mail - Web page: http://127.0.10.2/\n"
                     " Info mail - Serial Number: QMA0002502\n"),
            std::string::npos)
      << log;
}

TEST_F(CompositionTest, ResolutionAndUnitLifeLines) {
  MailQueueRecord mail;
  // The colour appears in the subject of a resolution, but its "Resolved:" line holds the message
  // text alone.
  ASSERT_TRUE(ComposeMail(Input(MailRequest{kResolution, 3, kConsumableLow, 0, " (BK)", 0}), list_, log_, &mail));
  EXPECT_STREQ(mail.subject, "Pelorin Professional 3 [Toner low (BK)] QM-4055ci mfp-0002 Resolved");
  EXPECT_NE(std::string(mail.body).find("\r\nResolved: Toner low\r\n"), std::string::npos) << mail.body;
  // The life is given in hundredths of a percent: 1550 is 15.5% and appears as 15%.
  ASSERT_TRUE(ComposeMail(Input(MailRequest{kOccurrence, 6, kLaserUnit, -1, nullptr, 1550}), list_, log_, &mail));
  EXPECT_NE(std::string(mail.body).find("\r\nLaser unit remaining life: 15% \r\nModel Name"), std::string::npos)
      << mail.body;
  // 99 is 0.99% and appears as 0%, which shows that the fraction is cut and not rounded.
  ASSERT_TRUE(ComposeMail(Input(MailRequest{kOccurrence, 6, kFuserUnit, -1, nullptr, 99}), list_, log_, &mail));
  EXPECT_NE(std::string(mail.body).find("\r\nFuser unit remaining life: 0% \r\n"), std::string::npos);
}

TEST_F(CompositionTest, NothingIsComposedWithoutDeviceTemplateOrWebAddress) {
  MailQueueRecord mail;
  const MailRequest low{kOccurrence, 3, kConsumableLow, 1, " (C)", 0};
  g_device.address = "";   // a device without IPv4 address has no web link
  EXPECT_FALSE(ComposeMail(Input(low), list_, log_, &mail));
  ComposeInput no_url = Input(low);
  // The same device without an address succeeds once the link is not asked for, so the failure
  // above comes from the link alone.
  no_url.notificationUrl = false;
  EXPECT_TRUE(ComposeMail(no_url, list_, log_, &mail));
  // The address is restored before the device is unlisted, so that the next failure has a single
  // cause.
  g_device = ListedDevice();
  g_device.listed = false;
  EXPECT_FALSE(ComposeMail(Input(low), list_, log_, &mail));
  g_device = ListedDevice();
  ComposeInput unknown = Input(low);
  unknown.messageId = "MES000090299";   // no catalog text
  EXPECT_FALSE(ComposeMail(unknown, list_, log_, &mail));
  // Cut to 12 characters this would be the valid id MES000090206, so the failure shows that a
  // longer id is refused and not shortened.
  unknown.messageId = "MES0000902060";   // longer than a message id
  EXPECT_FALSE(ComposeMail(unknown, list_, log_, &mail));
  // Comes last, because every composition after it would fail for want of templates.
  std::remove((installation_->folder() + kTemplateFile).c_str());
  EXPECT_FALSE(ComposeMail(Input(low), list_, log_, &mail));
}

TEST_F(CompositionTest, TemplateSectionsListsAndTags) {
  // Section 12 stands before section 1, so a search that matched only the first digit would return
  // "twelve". The line ends are mixed as well, and the last body line has a tag that is never
  // closed.
  WriteTemplates(
      "<!--OVP_Maildata:Subject:12-->\n"
      "twelve\n"
      "<!--OVP_Maildata:Subject:1-->\r\n"
      "One <!--OVP_MES:MES000090204-->\r\n"
      "<!--OVP_Maildata:Body:1-->\r\n"
      "first\r\n"
      "<!--OVP_Status_List:isURL-->\r\n"
      "NIC:12,DEV:5000,ignored\r\n"
      "<!--OVP_Status_List:-->\r\n"
      "DEV:5001,\r\n"
      "broken <!--OVP_MES:MES000090204\r\n"
      "<!--OVP_Maildata:Body:2-->\r\n"
      "other\r\n");
  const MailTemplate with_url(1, true, nullptr, false);
  const MailTemplate without_url(1, false, nullptr, false);
  int32_t count = 0;
  ASSERT_EQ(with_url.LineCount(&count), 0);
  // The five are "first", two items of the isURL list ("ignored" is not an item), one item of the
  // plain list and the broken line. Without the link the isURL list drops out, which leaves three.
  EXPECT_EQ(count, 5);
  ASSERT_EQ(without_url.LineCount(&count), 0);
  EXPECT_EQ(count, 3);
  std::string text;
  ASSERT_EQ(with_url.ExpandSubject(list_, 1, g_device.key.c_str(), 512, &text), 0);
  EXPECT_EQ(text, "One Paper jam");
  // Lines count from 0 and each list item is a line of its own, so 2 is DEV:5000, after "first"
  // and NIC:12.
  ASSERT_EQ(with_url.ExpandBodyLine(list_, 2, 1, g_device.key.c_str(), 512, &text), 0);
  EXPECT_EQ(text, "mfp-0002\r\n");
  EXPECT_EQ(with_url.ExpandBodyLine(list_, 4, 1, g_device.key.c_str(), 512, &text), -1);   // no "-->"
  EXPECT_EQ(with_url.ExpandBodyLine(list_, 5, 1, g_device.key.c_str(), 512, &text), -1);   // past the body
  // Output limited to the buffer: the text is cut, a tag that does not fit is left out.
  ASSERT_EQ(with_url.ExpandSubject(list_, 1, g_device.key.c_str(), 6, &text), 0);
  // The four characters of "One " fit into 6, but the nine of "Paper jam" do not.
  EXPECT_EQ(text, "One ");
  EXPECT_FALSE(MailTemplate(3, true, nullptr, false).usable());
  EXPECT_FALSE(MailTemplate(12, true, nullptr, false).usable());   // a subject without a body
}

TEST_F(CompositionTest, BodyKeepsWholeLinesWithinItsField) {
  std::string templates = "<!--OVP_Maildata:Subject:1-->\nS\n<!--OVP_Maildata:Body:1-->\n";
  // Eight lines of 400 equal letters, a to h, so that any position in the body tells which line it
  // belongs to.
  for (char c = 'a'; c < 'a' + 8; ++c) templates += std::string(400, c) + "\n";
  WriteTemplates(templates);
  MailQueueRecord mail;
  ASSERT_TRUE(ComposeMail(Input(MailRequest{kOccurrence, 1, kStatusKind, -1, nullptr, 0}), list_, log_, &mail));
  const std::string body = mail.body;
  // Each line takes 402 characters with its CR LF, so five make 2010. The sixth would bring 2412
  // and is left out whole.
  EXPECT_EQ(body.size(), 5u * 402);
  EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
  // Position 1608 is the first character of the fifth line.
  EXPECT_EQ(body[4 * 402], 'e');
}

TEST(TitleSerial, SubjectsGetTheSerialTag) {
  const std::string tag = "<!--OVP_OID_DATA:DEV:10026-->";
  EXPECT_EQ(AddSerialToSubject("[Jam] printer"), "[Jam] printer " + tag);
  EXPECT_EQ(AddSerialToSubject("Resolved: [Jam]"), "Resolved: [Jam] " + tag);
  // After other text, "Resolved" stays at the end: the tag goes before it and the words behind it
  // are dropped. At the very start, as in the case above, the word is left alone and the tag is
  // appended.
  EXPECT_EQ(AddSerialToSubject("[Jam] Resolved today"), "[Jam] " + tag + " Resolved");
}

class AppLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    path_ = installation_->folder() + "logs/applog/applog.log";
  }
  void TearDown() override { installation_.reset(); }
  std::unique_ptr<plat::TestInstallation> installation_;
  std::string path_;
};

// Separate processes are needed here, since threads of one process would not show whether
// appending holds between processes.
TEST_F(AppLogTest, LinesOfSeveralProcessesStayWhole) {
  constexpr int kWriters = 4, kLines = 150;
  std::vector<plat::ProcessHandle> writers(kWriters);
  for (int w = 0; w < kWriters; ++w)
    ASSERT_EQ(plat::StartProcess({ALERTCORE_APPLOG_WRITER, path_, std::to_string(kLines), "w" + std::to_string(w)},
                                 &writers[w], true),
              0);
  for (auto& writer : writers) {
    int code = -1;
    // A writer stops with exit code 1 at its first failed line, so code 0 means that all its lines
    // were reported as written.
    ASSERT_EQ(plat::WaitProcess(&writer, 60000, &code), 0);
    EXPECT_EQ(code, 0);
  }
  std::ifstream in(path_);
  // Matches a whole line from time stamp to the last of the 100 x; two lines mixed into each other
  // would not match.
  const std::regex line(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[Info\] w\d [0-9]+ [x]{100})");
  std::string text;
  int count = 0;
  while (std::getline(in, text)) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    ++count;
  }
  // Catches lost lines, which the pattern cannot see: 4 writers with 150 lines make 600.
  EXPECT_EQ(count, kWriters * kLines);
}

TEST_F(AppLogTest, ALineThatWouldPassTheLimitStartsANewFile) {
  const AppLogWriter log(path_);
  // Creates the log, since truncate below needs an existing file.
  ASSERT_EQ(log.Info("first"), 0);
  std::ofstream(path_ + ".bak") << "older backup";
  // Only 20 bytes remain up to the limit, and the time stamp alone takes 19, so the next line
  // cannot fit.
  ASSERT_EQ(truncate(path_.c_str(), kAppLogRolloverBytes - 20), 0);   // sparse, just below
  ASSERT_EQ(log.Write(7, "second"), 0);
  const std::string now = ReadAll(path_);
  // The only line break is the last character, so the new file holds just the second line.
  EXPECT_EQ(now.find('\n'), now.size() - 1);
  EXPECT_NE(now.find(" [] second\n"), std::string::npos) << now;   // an unknown level has no name
  struct stat st {};
  ASSERT_EQ(stat((path_ + ".bak").c_str(), &st), 0);
  // The backup has the size of the full log, so it replaced the older backup and did not receive
  // the second line.
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), kAppLogRolloverBytes - 20);
}

TEST_F(AppLogTest, WithoutItsFolderTheLogGoesToTheCurrentFolder) {
  // A plain file of that name makes it impossible to create a folder there.
  std::ofstream(installation_->folder() + "blocker") << "a file where the folder would be";
  const AppLogWriter log(installation_->folder() + "blocker/applog.log");
  // The fallback is chosen when the writer is made, before a line is written.
  EXPECT_EQ(log.path(), "./applog.log");
  ASSERT_EQ(log.Warn("fallback"), 0);
  EXPECT_NE(ReadAll(installation_->folder() + "applog.log").find("[Warn] fallback\n"), std::string::npos);
}

}  // namespace
}  // namespace alertcore
