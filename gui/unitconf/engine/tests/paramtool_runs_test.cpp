// Page reads and sends against a stand-in for paramtool: the exit-code classes and their
// messages, the command lines (addresses, kind, the secret on standard input), a command
// file that vanished, deferred pages and the pages read only on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/device_record.h"
#include "engine_installation.h"
#include "platform/text.h"
#include "unitconf/engine/paramtool_engine.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_engine {
namespace {

class ParamtoolRunsTest : public EngineInstallationTest {
 protected:
  void SetUp() override {
    EngineInstallationTest::SetUp();
    SetParamtoolProgram(PARAMTOOL_STAND_IN);
    log_ = UserFile("stand-in.log");
    setenv("PELORIN_TEST_PARAMTOOL_LOG", log_.c_str(), 1);
    std::strcpy(record_.ipAddress, "127.1.2.3");
    record_.deviceKind = kKindMaker;
    device_ = root_.AddChildNode(kDeviceCategory, u"Device", 1);
    page_ = device_->AddChildNode(1, u"General", 1);
    OidTypeInfo info{};
    info.itemId = 20;
    info.valueType = 1;
    item_ = page_->AddLeaf(info, u"Name", {}, u"", 1);
    item_->setValues[u"0"] = u"office";
    item_->setFlags[u"0"] = 1;
  }
  void TearDown() override {
    unsetenv("PELORIN_TEST_PARAMTOOL");
    unsetenv("PELORIN_TEST_PARAMTOOL_LOG");
    unsetenv("PELORIN_TEST_PARAMTOOL_LINES");
    unsetenv("PELORIN_TEST_PARAMTOOL_STATUS");
    SetParamtoolProgram("paramtool.exe");
    EngineInstallationTest::TearDown();
  }
  void EndWith(const char* how) { setenv("PELORIN_TEST_PARAMTOOL", how, 1); }
  int Read(InterTreeNode* node, int32_t mode = 0, int32_t on_request = 1) {
    int32_t result = 0, count = 0;
    return GetPageSettings(u"DEV", record_, node, &result, mode, nullptr, &count, on_request);
  }
  int Send(InterTreeNode* node, const std::u16string& password = u"",
           std::vector<InterTreeNode*>* deferred = nullptr, bool ipx_only = false) {
    int32_t result = 0;
    return SendPageSettings(u"DEV", record_, node, password, 0, &result, ipx_only, deferred);
  }
  std::string Logged() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string log_;
  DeviceRecord record_{};
  InterTreeNode root_{kRootCategory, -1, u"", 0};
  InterTreeNode* device_;
  InterTreeNode* page_;
  LeafTreeNode* item_;
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_{ui_};
};

TEST_F(ParamtoolRunsTest, ExitCodeClasses) {
  struct Case {
    const char* end;
    int read, send;
    std::vector<std::string> messages;
  } cases[] = {
      {"-1", -1, -1, {"MES000010101", "MES000010101"}},
      // Only a library paramtool could not load is the SNMP components' failure; any other
      // end says the program failed, with its code.
      {"-14", -10, -10, {"PRO000000100", "PRO000000100"}},
      {"-15", -10, -10, {"PRO000100121", "PRO000100121"}},
      {"-99", -10, -10, {"PRO000100121", "PRO000100121"}},
      {"kill", -10, -10, {"PRO000100121", "PRO000100121"}},
      {"-2", -10, -10, {"PRO000100121", "PRO000100121"}},
      {"1", 0, 0, {}},
      {"0", 0, 0, {}},
  };
  for (const Case& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    EndWith(c.end);
    page_->valuesRead = 0;
    EXPECT_EQ(Read(page_), c.read) << c.end;
    EXPECT_EQ(page_->valuesRead, c.read == 0 ? 1 : 0) << c.end;
    EXPECT_EQ(Send(page_), c.send) << c.end;
    EXPECT_EQ(ui.MessageIds(), c.messages) << c.end;
    for (const winkit::Ask& ask : ui.Asked()) {
      if (ask.message_id == "PRO000100121" && c.end[0] == '-') {
        EXPECT_NE(ask.text.find(plat::ToUtf16(c.end)), std::u16string::npos) << "the code is told";
      }
    }
  }
  // paramtool not there: a read tells why, a send does not.
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  SetParamtoolProgram("/no/such/missing-tool");
  page_->valuesRead = 0;
  EXPECT_EQ(Read(page_), -1);
  EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{"PRO000100120"});
  // The command file is still read back: it holds the unsent line, so the item failed.
  EXPECT_EQ(Send(page_), -1);
  EXPECT_EQ(item_->combinedStatus, 5);
}

TEST_F(ParamtoolRunsTest, AReadFillsThePageFromTheResultFile) {
  EndWith("0");
  setenv("PELORIN_TEST_PARAMTOOL_LINES", "20,0,0,front desk\n", 1);
  EXPECT_EQ(Read(page_), 0);
  EXPECT_EQ(item_->readValues[u"0"], u"front desk");
  EXPECT_EQ(page_->valuesRead, 1);
  // The result file went with the read.
  EXPECT_EQ(Logged().find("-x"), std::string::npos);  // no snapshot named without one
  const std::string logged = Logged();
  const size_t at = logged.find("-f\n");
  ASSERT_NE(at, std::string::npos);
  const std::string file = logged.substr(at + 3, logged.find('\n', at + 3) - at - 3);
  EXPECT_FALSE(std::ifstream(UserFile(file)).good());
}

TEST_F(ParamtoolRunsTest, CommandLinesAndTheSecretOnStandardInput) {
  EndWith("0");
  std::strcpy(record_.ipxAddress, "00000001:0000c0a80001");
  record_.deviceKind = kKindMakerPrintServer;
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Get Community", "readme");
  // A read of an IPX-only device: no IPv4 address; the read community as hex on stdin.
  EXPECT_EQ(Read(page_, 2), 0);
  EXPECT_EQ(Logged().find("-i\n127.1.2.3"), std::string::npos);
  EXPECT_NE(Logged().find("-g\n-f\n"), std::string::npos);
  EXPECT_NE(Logged().find("-dp\n1\n-ix\n00000001:0000c0a80001\n-m\n2\n-p\n-\n-l\n"),
            std::string::npos);
  EXPECT_NE(Logged().find("-pro\n-id\nDEV\nstdin:726561646d65\n"), std::string::npos);

  // A page send: the password as two digits a byte, never on the command line.
  EXPECT_EQ(Send(page_, u"psadmin"), 0);
  EXPECT_NE(Logged().find("-s\n-f\n"), std::string::npos);
  EXPECT_NE(Logged().find("-dp\n1\n-i\n127.1.2.3\n-ix\n"), std::string::npos);
  EXPECT_NE(Logged().find("stdin:707361646d696e\n"), std::string::npos);
  EXPECT_EQ(Logged().find("psadmin"), std::string::npos);
  // A code below 16 and a letter of the ANSI code page: still two digits a byte.
  const int code_page = plat::AnsiCodePage();
  plat::SetAnsiCodePage(1252);
  EXPECT_EQ(Send(page_, u"\u0009\u00e9"), 0);
  plat::SetAnsiCodePage(code_page);
  EXPECT_NE(Logged().find("stdin:09e9\n"), std::string::npos);

  // The device kind 1 takes no secret.
  record_.deviceKind = kKindMaker;
  EXPECT_EQ(Send(page_, u"psadmin"), 0);
  EXPECT_EQ(Logged().find("-p\n"), std::string::npos);
  EXPECT_NE(Logged().find("stdin:\n"), std::string::npos);
}

TEST_F(ParamtoolRunsTest, AVanishedCommandFileAndDeferredPages) {
  EndWith("drop");
  EXPECT_EQ(Send(page_), -1);

  EndWith("0");
  InterTreeNode* network = root_.AddChildNode(kNetworkCategory, u"Network", 1);
  InterTreeNode* address = network->AddChildNode(3, u"Address", 1);
  OidTypeInfo info{};
  info.itemId = 12;
  info.valueType = 1;
  address->AddLeaf(info, u"IP address", {}, u"", 1);
  std::vector<InterTreeNode*> deferred;
  int32_t result = 0;
  EXPECT_EQ(SendPageSettings(u"DEV", record_, &root_, u"", 0, &result, false, &deferred), 0);
  EXPECT_EQ(deferred, std::vector<InterTreeNode*>{address});
  EXPECT_EQ(Logged().find("-np"), std::string::npos);  // the network page waited

  // A category that cannot be sent or read.
  InterTreeNode* other = root_.AddChildNode(12, u"Other", 1);
  InterTreeNode* page = other->AddChildNode(1, u"P", 1);
  page->AddLeaf(info, u"Item", {}, u"", 1);
  result = 0;
  EXPECT_EQ(SendPageSettings(u"DEV", record_, page, u"", 0, &result, false, nullptr), -2);
  EXPECT_EQ(Read(page), -2);
}

TEST_F(ParamtoolRunsTest, RefusedValuesAreListedAfterTheSend) {
  EndWith("0");
  setenv("PELORIN_TEST_PARAMTOOL_STATUS", "3", 1);
  OidTypeInfo info{};
  info.valueType = 1;
  info.itemId = 285;  // a refusal of this item counts as success
  LeafTreeNode* accepted = page_->AddLeaf(info, u"Counter", {}, u"", 1);
  info.itemId = 232;  // its refusal has notice texts of its own
  LeafTreeNode* noticed = page_->AddLeaf(info, u"Mode", {}, u"", 1);
  for (LeafTreeNode* leaf : {accepted, noticed}) {
    leaf->setValues[u"0"] = u"1";
    leaf->setFlags[u"0"] = 1;
  }
  page_->valuesRead = 1;
  EXPECT_EQ(Send(page_), 0);
  EXPECT_EQ(item_->combinedStatus, 3);
  EXPECT_EQ(accepted->combinedStatus, 0);
  EXPECT_EQ(noticed->combinedStatus, 3);
  EXPECT_EQ(page_->valuesRead, 0);  // an item went through: the page is read again
  const std::vector<winkit::Ask> asked = ui_.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].message_id, "PRO000100056");
  EXPECT_NE(asked[0].text.find(u"General\n\n"), std::u16string::npos);
  EXPECT_NE(asked[0].text.find(u" Name\n"), std::u16string::npos);
  EXPECT_EQ(asked[0].text.find(u"Mode"), std::u16string::npos);
}

TEST_F(ParamtoolRunsTest, PagesReadOnlyOnRequest) {
  EndWith("0");
  InterTreeNode* guard = device_->AddChildNode(23, u"Guard", 0);
  OidTypeInfo info{};
  info.itemId = 289;
  info.valueType = 1;
  guard->AddLeaf(info, u"Users", {}, u"", 0);
  int32_t unread = 0;
  CountUnreadPages(&root_, &unread);
  EXPECT_EQ(unread, 2);
  EXPECT_EQ(Read(&root_, 0, 0), 0);
  EXPECT_EQ(guard->valuesRead, 0);
  UpdateReadFlags(&root_, 0);
  EXPECT_EQ(device_->valuesRead, 1);  // the guard page counts as read while not asked for
  EXPECT_EQ(root_.valuesRead, 1);
  UpdateReadFlags(&root_, 1);
  EXPECT_EQ(device_->valuesRead, 0);
  EXPECT_EQ(Read(&root_, 0, 1), 0);
  EXPECT_EQ(guard->valuesRead, 1);
}

}  // namespace
}  // namespace unitconf::testing_engine
