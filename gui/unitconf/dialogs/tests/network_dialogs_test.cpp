// The network dialogs as controllers over pages of the catalog's network-card items: the mail
// test's parameter text and command file, and its runs with a stand-in probewait whose end
// (and exit code) each test decides, its ticks driven in test time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "guard_page.h"
#include "platform/files.h"
#include "testsupport/product_installation.h"
#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/wired_8021x_dlg.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// The button item that opens the mail test. MailTest() looks it up on the page and hands it to the
// dialog, which takes its parameters from this item's descriptor text.
constexpr uint32_t kMailButton = 470;
// The mail items without 489, 490 and 621. So the dialog offers its own switch and address edit,
// and the address limit is the 60 bytes that apply when the page has no item 621.
const std::vector<uint32_t> kMailPage = {470, 480, 481, 482};

// After a refused OK nothing is pending: every item of the page still holds its read value.
void ExpectNothingPending(const InterTreeNode& page) {
  // Compares key "0", the one key the pages here are filled under. The changed mark is checked as
  // well, because a write that stored an equal value would pass the comparison of values alone.
  for (const auto& child : page.children) {
    const LeafTreeNode* item = child->AsLeaf();
    EXPECT_EQ(SetValueOf(item, u"0"), ReadValueOf(item, u"0")) << item->ItemId();
    EXPECT_EQ(item->changed, 0) << item->ItemId();
  }
}

// The probewait a test plays: it runs until the test ends it with a code.
struct StandInProbewait {
  // The state is static because the dialog gets its process object from the factory and the test
  // never holds that object. Being shared, it must be reset before each test and before each case
  // of a loop, or one run's flags and exit code would reach the next.
  static inline bool started = false;
  static inline bool startFails = false;
  static inline bool running = false;
  static inline int exitCode = 0;
  static inline std::string commandLine;
  static void Reset() {
    started = startFails = running = false;
    exitCode = 0;
    commandLine.clear();
  }
};

// Passes the dialog's questions on to the shared state above. A run goes on until the test clears
// `running`; `started` stays set after that, so a test can still tell that a start took place.
class StandInProcess : public DeviceTestProcess {
 public:
  bool Start(const std::string& command_line) override {
    StandInProbewait::commandLine = command_line;
    // The command line is recorded before this return, so it can be read after a refused start
    // too, while `started` and `running` stay false.
    if (StandInProbewait::startFails) return false;
    StandInProbewait::started = StandInProbewait::running = true;
    return true;
  }
  bool Running() override { return StandInProbewait::running; }
  int ExitCode() override { return StandInProbewait::exitCode; }
};

// A plain function, since the fixture registers the factory by its address.
std::unique_ptr<DeviceTestProcess> MakeStandIn() { return std::make_unique<StandInProcess>(); }

// Reads in binary so that line ends are compared exactly as written. A file that cannot be opened
// gives an empty text, which then fails the comparison instead of stopping the test.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NetworkDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(LoadOidDataLibrary());
    StandInProbewait::Reset();
    SetDeviceTestProcessFactory(&MakeStandIn);
  }
  void TearDown() override { SetDeviceTestProcessFactory(nullptr); }

  // A card page of the catalog's items, each read with a value (and marked, as a read does).
  std::unique_ptr<InterTreeNode> CardPage(const std::vector<uint32_t>& items) {
    auto page = std::make_unique<InterTreeNode>(kNetworkCategory, 4, u"", 1);
    AddCatalogItems(page.get(), items, 1);
    for (auto& child : page->children) {
      LeafTreeNode* leaf = child->AsLeaf();
      // The value carries the item's own number, for example "v480" for item 480, so a line of the
      // command file shows which item its value came from.
      const std::u16string value = u"v" + NumberText(leaf->ItemId());
      leaf->readValues[u"0"] = leaf->setValues[u"0"] = value;
      leaf->setFlags[u"0"] = 1;
    }
    return page;
  }
  // Clears the mark but leaves the value in place, so a test can tell whether the dialog goes by
  // the mark or by the presence of a value.
  static void Unmark(InterTreeNode* page, uint32_t id) { FindItem(page, id)->setFlags[u"0"] = 0; }

  std::unique_ptr<CSettingDlg_MailTest> MailTest(InterTreeNode* page) {
    // The dialog is given plain pointers into the page, so the page has to live longer than the
    // dialog. The tests declare the page first for that reason.
    auto dialog = std::make_unique<CSettingDlg_MailTest>(FindItem(page, kMailButton), page, u"0", record_,
                                                         u"device-1");
    dialog->OnInitDialog();
    return dialog;
  }
  // The dialogs give bare file names, as they appear on the command line. This puts the user
  // folder in front to reach the file itself.
  std::string UserFile(const std::string& name) const { return install_.UserFolder() + name; }

  testsupport::ProductInstallation install_;
  // Declared before use_ui_, which refers to it: members are built in this order and destroyed in
  // reverse, so the scope ends while the interaction still exists.
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
  DeviceRecord record_{};
};

// ---- parameter text ----

TEST(MailTestParameters, GroupsConditionsAndEntries) {
  // The empty field between 470 and 472 is skipped, so 472 is still the rid. The three groups are
  // (480, 482), then 490 under the condition that item 481 holds "on", then 489. In an entry the
  // number after the dash is the alternative, and a second one is the flag item.
  const MailTestParameters p = ParseMailTestParameters(u"470,,472,(480-|482-[483][484]),481:on(490- 7),(489-)");
  EXPECT_EQ(p.tid, 470);
  EXPECT_EQ(p.rid, 472);
  ASSERT_EQ(p.groups.size(), 3u);
  EXPECT_FALSE(p.groups[0].conditional);
  ASSERT_EQ(p.groups[0].entries.size(), 2u);
  EXPECT_EQ(p.groups[0].entries[1].itemId, 482);
  EXPECT_EQ(p.groups[0].entries[1].alternativeId, 483);
  EXPECT_EQ(p.groups[0].entries[1].flagId, 484);
  EXPECT_TRUE(p.groups[1].conditional);
  EXPECT_EQ(p.groups[1].conditionItem, 481);
  EXPECT_EQ(p.groups[1].conditionValue, u"on");
  EXPECT_EQ(p.groups[1].entries[0].alternativeId, 7);  // a blank separates too
  // An absent rid is reported as -1, while a tid written as 0 comes back as 0. A caller has to
  // tell these from usable numbers itself.
  EXPECT_EQ(ParseMailTestParameters(u"470").rid, -1);
  EXPECT_EQ(ParseMailTestParameters(u"0,472").tid, 0);
}

// Each case parses a text and lists the lines it gives over a page of 470, 480, 481 and 482. A
// marked plain entry such as "480-" gives "480,9,0,v480". With "482-[483][484]" the value of 482
// goes out under 483, and its mark goes out under 484 as 1 or 0. Unmarking 482 therefore drops the
// first line but keeps "484,9,0,0".
TEST_F(NetworkDialogsTest, CommandLinesOfTheGroups) {
  const struct {
    const char* name;
    const char16_t* parameters;
    std::vector<uint32_t> unmarked;
    std::vector<std::string> lines;
    // Set when the text names item 489 (switch) or 490 (address) and the page does not hold it, so
    // the dialog has to ask for the value. Another absent item, such as 555, sets neither and
    // gives no line.
    bool switchShown, addressShown;
  } cases[] = {
      {"only tid and rid", u"470,472", {}, {}, false, false},
      {"plain entries", u"470,472,(480-|481-)", {}, {"480,9,0,v480", "481,9,0,v481"}, false, false},
      {"unmarked value", u"470,472,(480-|481-)", {481}, {"480,9,0,v480"}, false, false},
      {"alternative and flag", u"470,472,(482-[483][484])", {}, {"483,9,0,v482", "484,9,0,1"}, false, false},
      {"unmarked flag", u"470,472,(482-[483][484])", {482}, {"484,9,0,0"}, false, false},
      {"absent condition item", u"470,472,999:x(480-),(481-)", {}, {"481,9,0,v481"}, false, false},
      {"condition not met", u"470,472,480:other(481-)", {}, {}, false, false},
      {"condition met", u"470,472,480:v480(481-)", {}, {"481,9,0,v481"}, false, false},
      {"group not opened ends", u"470,472,(480-,(481-)", {}, {}, false, false},
      {"absent switch and address", u"470,472,(489-|490-|555-)", {}, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, because Unmark changes the items and would otherwise carry over
    // into the following cases.
    auto page = CardPage({470, 480, 481, 482});
    for (uint32_t id : c.unmarked) Unmark(page.get(), id);
    // A group whose condition item is absent or holds another value is passed over, and the next
    // group is still taken: "999:x(480-),(481-)" gives the line of 481. A malformed group is
    // different: "(480-,(481-)" gives no line at all, not even that of 480.
    const MailCommandLines out = MailCommandLinesOf(ParseMailTestParameters(c.parameters), page.get(), u"0");
    EXPECT_EQ(out.lines, c.lines);
    EXPECT_EQ(out.switchShown, c.switchShown);
    EXPECT_EQ(out.addressShown, c.addressShown);
  }
  // Items 489 and 490 that the page holds are entries like any other.
  auto page = CardPage({470, 489, 490});
  const MailCommandLines present = MailCommandLinesOf(ParseMailTestParameters(u"470,472,(489-|490-)"), page.get(), u"0");
  EXPECT_EQ(present.lines, (std::vector<std::string>{"489,9,0,v489", "490,9,0,v490"}));
  EXPECT_FALSE(present.switchShown || present.addressShown);
}

TEST(MailTestMessages, IdsFormedInHex) {
  // The rid is written as five decimal digits and the code as four hexadecimal ones: 472 and 0x50
  // become "00472" and "0050". The number in a result file is decimal, so 80 there leads to this
  // same message.
  EXPECT_EQ(MailTestMessageId(472, 0x50), "NIC004720050");
  EXPECT_EQ(MailTestMessageId(472, 0x8000), "NIC004728000");
  EXPECT_EQ(MailTestMessageId(472, 5), "NIC004720005");
}

// ---- the dialog ----

TEST_F(NetworkDialogsTest, MailTestStartsProbewaitWithTheSettingsAndTheTestMail) {
  auto page = CardPage(kMailPage);
  auto dialog = MailTest(page.get());
  EXPECT_EQ(dialog->state.caption, u"Test E-mail Send");
  // Neither 489 nor 490 is on this page, so both controls come from the dialog itself.
  EXPECT_TRUE(dialog->state.switchShown && dialog->state.addressShown);
  EXPECT_EQ(dialog->state.status, GetCatalogString("NIC004720000"));
  // The command file exists as soon as the dialog is open, before Start. Its permissions are
  // checked here, ahead of the settings being written at OnOk.
  const std::string command = dialog->CommandFile();
  struct stat info {};
  ASSERT_EQ(::stat(UserFile(command).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // it carries the SMTP password

  dialog->state.sendTestMail = true;
  dialog->state.address = u"admin@example.test";
  // False means that the dialog stays open, not that the start failed: the run has begun and the
  // timer now follows it.
  EXPECT_FALSE(dialog->OnOk());
  ASSERT_TRUE(StandInProbewait::started);
  // 480 and 481 go out under their own numbers, 482 as 483 with its mark as 484. The last two
  // lines come from the dialog's state, the ticked switch as 1 and the typed address.
  EXPECT_EQ(ReadAll(UserFile(command)),
            "480,9,0,v480\n481,9,0,v481\n483,9,0,v482\n484,9,0,1\n489,9,0,1\n490,9,0,admin@example.test\n");
  // The files are passed by bare name and the language number comes last. The comparison is of the
  // whole text, so the double spaces count too.
  EXPECT_EQ(StandInProbewait::commandLine,
            "probewait.exe -d|device-1 -tid 470 -rid 472 -mailtest  -in " + command + " -out " +
                dialog->ResultFile() + " -pro  -l " + std::to_string(CatalogLanguage()));
  EXPECT_EQ(dialog->RunState(), kMailRunning);
  EXPECT_FALSE(dialog->state.startEnabled || dialog->state.switchEnabled || dialog->state.addressEnabled);
  EXPECT_EQ(dialog->Timers().TimerPeriod(kMailTestTimer), 1000);
  // Code 5 of rid 472, the id that MailTestMessageId(472, 5) forms.
  EXPECT_EQ(dialog->state.status, GetCatalogString("NIC004720005"));
  EXPECT_FALSE(dialog->OnOk());  // running: nothing
}

// Each case ends a run with an exit code and perhaps a result line, then lets one tick find the
// end. A line counts if it starts with the rid 472 and a 0; its fourth number picks the message,
// so 20480, which is 0x5000, gives NIC004725000. A code of 0 is treated like a result that is not
// there.
TEST_F(NetworkDialogsTest, MailTestOutcomes) {
  const struct {
    const char* name;
    int exitCode;
    const char* result;  // the result file; null: none
    std::vector<std::string> messages;
    bool open;
  } cases[] = {
      {"sent", 0, "472,0,0,80\n", {"NIC004720050"}, false},
      {"pop and sent", 0, "472,0,3,20480\n", {"NIC004725000"}, false},
      {"other code", 0, "472,0,0,64\n", {"NIC004720040"}, false},
      // A result file without the test's result, and probewait's own failures: each said as
      // what happened, never as the SNMP components' failure.
      {"code 0", 0, "472,0,0,0\n", {"PRO000100127"}, false},
      {"another result item", 0, "471,0,0,80\n", {"PRO000100127"}, false},
      {"second number", 0, "472,1,0,80\n", {"PRO000100127"}, false},
      {"no result file", 0, nullptr, {"PRO000100127"}, false},
      {"no answer", -1, nullptr, {"MES000010101"}, false},
      {"device time-out", -7, nullptr, {"NIC004726500"}, false},
      {"test already running", -8, nullptr, {"NIC004720003"}, false},
      {"other failure", -99, nullptr, {"PRO000100126"}, false},
      {"details", 0, "472,0,7,128\n", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An interaction for each case, so that the ids compared below are those of this case alone.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use_ui(ui);
    StandInProbewait::Reset();
    auto page = CardPage(kMailPage);
    auto dialog = MailTest(page.get());
    dialog->OnOk();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tick looks for it. The name is asked of the dialog after OnOk.
    if (c.result != nullptr) std::ofstream(UserFile(dialog->ResultFile())) << c.result;
    StandInProbewait::running = false;
    StandInProbewait::exitCode = c.exitCode;
    dialog->OnTimer(kMailTestTimer);
    EXPECT_EQ(ui.MessageIds(), c.messages);
    // Every outcome but the details closes the dialog. The checks after this hold for both kinds:
    // the timer is stopped, the run is finished and both files are deleted.
    EXPECT_EQ(dialog->Ended(), !c.open);
    EXPECT_FALSE(dialog->Timers().IsTimerRunning(kMailTestTimer));
    EXPECT_EQ(dialog->RunState(), kMailFinished);
    EXPECT_FALSE(plat::FileExists(UserFile(dialog->CommandFile())));
    EXPECT_FALSE(plat::FileExists(UserFile(dialog->ResultFile())));
    if (c.open) {
      // Without a device to ask the details stay empty; the view changes all the same.
      EXPECT_TRUE(dialog->state.detailsShown);
      // The result number 128 is 0x80, hence the status text 0080. The hint is a second text, that
      // of code 0x8000.
      EXPECT_EQ(dialog->state.status, GetCatalogString("NIC004720080"));
      EXPECT_EQ(dialog->state.hint, GetCatalogString("NIC004728000"));
      EXPECT_FALSE(dialog->state.switchShown || dialog->state.addressShown || dialog->state.startEnabled);
    }
  }
}

TEST_F(NetworkDialogsTest, MailTestTimeOutAndCancelLeaveTheFilesUntilExit) {
  auto page = CardPage(kMailPage);
  auto dialog = MailTest(page.get());
  dialog->OnOk();
  std::ofstream(UserFile(dialog->ResultFile())) << "";
  for (int tick = 1; tick <= kMailTestTicks; ++tick) dialog->OnTimer(kMailTestTimer);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_TRUE(ui_.MessageIds().empty());
  dialog->OnTimer(kMailTestTimer);  // the 61st
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004726500"});
  EXPECT_TRUE(dialog->Ended());
  EXPECT_FALSE(dialog->Timers().IsTimerRunning(kMailTestTimer));
  EXPECT_TRUE(plat::FileExists(UserFile(dialog->CommandFile())));
  EXPECT_TRUE(plat::FileExists(UserFile(dialog->ResultFile())));

  // Cancel during a run is the second way to leave the files behind: it stops the timer without
  // any message being checked for, and the command file stays until the clean-up below.
  auto cancelled = MailTest(page.get());
  cancelled->OnOk();
  cancelled->OnCancel();
  EXPECT_FALSE(cancelled->Timers().IsTimerRunning(kMailTestTimer));
  EXPECT_TRUE(plat::FileExists(UserFile(cancelled->CommandFile())));
  // The exit's clean-up removes what the tests left.
  EXPECT_EQ(RemoveTempFiles(), 0);
  EXPECT_FALSE(plat::FileExists(UserFile(dialog->CommandFile())));
  EXPECT_FALSE(plat::FileExists(UserFile(cancelled->CommandFile())));
}

TEST_F(NetworkDialogsTest, MailTestAddressLimitAndUnusableTexts) {
  // "@example.tst" has 12 characters, so 49 letters in front make 61, one more than the 60
  // allowed.
  const std::u16string long_address = std::u16string(61 - 12, u'a') + u"@example.tst";
  ASSERT_EQ(long_address.size(), 61u);
  {
    auto page = CardPage(kMailPage);  // no item 621: 60 bytes
    auto dialog = MailTest(page.get());
    dialog->state.address = long_address;
    dialog->OnOk();
    EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000109"});
    // The message must name the limit that was applied. The dialog also stays ready, so a shorter
    // address can be tried without opening it again.
    EXPECT_NE(ui_.Asked().back().text.find(u"60"), std::u16string::npos);
    EXPECT_EQ(dialog->RunState(), kMailReady);
    EXPECT_FALSE(StandInProbewait::started);
  }
  {
    auto page = CardPage({470, 480, 481, 482, 621});
    // Replaces the "v621" that CardPage put in. With the value "1" the address may be longer: 243
    // letters and the 12 of the domain make 255, and the run starts.
    FindItem(page.get(), 621)->readValues[u"0"] = u"1";
    auto dialog = MailTest(page.get());
    dialog->state.address = std::u16string(255 - 12, u'b') + u"@example.tst";
    dialog->OnOk();
    EXPECT_TRUE(StandInProbewait::started);
  }
  // A text without tid or rid leaves only Cancel.
  auto page = CardPage(kMailPage);
  FindItem(page.get(), kMailButton)->guiData->title = u"x";
  auto* data = DescriptorAs<JudgeButtonOpenPage_ItemGUIData>(FindItem(page.get(), kMailButton)->guiData.get());
  ASSERT_NE(data, nullptr);
  // Has a tid but no rid, which the parser reports as -1. It has to be set before MailTest()
  // below, because the message comes while the dialog opens.
  data->targetText = u"470";
  // ui_ already holds the message about the address from the first block, so this part counts its
  // messages in an interaction of its own.
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use_ui(ui);
  auto dialog = MailTest(page.get());
  EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{"PRO000100123"});
  EXPECT_FALSE(dialog->state.startEnabled);
  EXPECT_TRUE(dialog->OnOk());  // Start now closes
}

TEST_F(NetworkDialogsTest, MailTestThatCannotStartCloses) {
  StandInProbewait::startFails = true;
  auto page = CardPage(kMailPage);
  auto dialog = MailTest(page.get());
  dialog->OnOk();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100125"});
  // The failed start ends the dialog from within OnOk, with no tick needed.
  EXPECT_TRUE(dialog->Ended());
}

}  // namespace
}  // namespace unitconf

namespace unitconf {
namespace {

// ---- wireless settings and the search list ----

std::vector<int32_t> Values(const ChoiceList& list) {
  // Lists the values in the order shown, so a comparison checks the order of a list as well as its
  // content.
  std::vector<int32_t> values;
  for (const Choice& c : list.entries) values.push_back(c.value);
  return values;
}

// The card that the wireless tests run on; with it the dialog reports version 2, as the first of
// them checks. The texts are cut to their fields and terminated by snprintf.
DeviceRecord WirelessCardRecord() {
  DeviceRecord record{};
  std::snprintf(record.descriptionText, sizeof record.descriptionText, "Quenmar QM-4055ci");
  std::snprintf(record.nicText, sizeof record.nicText, "2201");
  std::snprintf(record.itemText82, sizeof record.itemText82, "2.0");
  record.deviceKind = 1;
  return record;
}

// Adds a wireless page and the catalog tables to the network fixture. The tables are built after
// the base SetUp and released before the base TearDown.
class WirelessDialogTest : public NetworkDialogsTest {
 protected:
  void SetUp() override {
    NetworkDialogsTest::SetUp();
    ProcessCatalogTables::Build();
    page_ = std::make_unique<InterTreeNode>(kWirelessCategory, 2, u"", 1);
    AddCatalogItems(page_.get(), {423, 424, 426, 428, 430, 462, 611, 568, 2002, 2004, 2005, 2006}, 1);
    // The starting point the tests refer to: network name in 423, authentication 7 in 428,
    // encryption 3 in 430, ad hoc allowed by 611 and the client certificate in 2004. A test that
    // needs another value puts it before opening the dialog.
    Put(423, u"office-net");
    Put(424, u"1");
    Put(426, u"6");
    Put(428, u"7");
    Put(430, u"3");
    Put(611, u"1");
    Put(568, u"1");
    Put(2002, u"0");
    Put(2004, u"1");
    Put(2005, u"0");
    Put(2006, u"");
  }
  void TearDown() override {
    ProcessCatalogTables::Release();
    NetworkDialogsTest::TearDown();
  }
  void Put(uint32_t id, const std::u16string& value) {
    LeafTreeNode* item = FindItem(page_.get(), id);
    ASSERT_NE(item, nullptr) << id;
    // Read and set value start out equal, which is what lets ExpectNothingPending tell a refused
    // OK from one that had begun to write.
    item->readValues[u"0"] = item->setValues[u"0"] = value;
    item->setFlags[u"0"] = 1;
  }
  std::unique_ptr<CSettingDlg_WirelessGeneral> Dialog() {
    auto dialog = std::make_unique<CSettingDlg_WirelessGeneral>(page_.get(), u"0", records_, u"device-1");
    dialog->OnInitDialog();
    return dialog;
  }

  std::unique_ptr<InterTreeNode> page_;
  std::vector<DeviceRecord> records_ = {WirelessCardRecord()};
};

TEST_F(WirelessDialogTest, OpensWithTheChoicesOfTheModesAndTheTkipAesRule) {
  auto dialog = Dialog();
  EXPECT_EQ(dialog->DialogVersion(), 2);
  EXPECT_EQ(dialog->state.ssid, u"office-net");
  EXPECT_EQ(Values(dialog->state.mode), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Values(dialog->state.auth), (std::vector<int32_t>{0, 1, 7, 17}));
  EXPECT_EQ(dialog->state.auth.SelectedValue(), 7);
  // WPA2-PSK under infrastructure: TKIP, AES and TKIP+AES; value 3 opens on "TKIP+AES".
  EXPECT_EQ(Values(dialog->state.encryption), (std::vector<int32_t>{2, 3, 4}));
  // The text is compared rather than the number, because the two differ here: the item was read as
  // 3, yet the selection has the value 4 after the refresh below.
  EXPECT_EQ(dialog->state.encryption.entries[static_cast<size_t>(dialog->state.encryption.selected)].text, u"TKIP+AES");
  EXPECT_FALSE(dialog->state.inner.enabled);   // one position of value 0
  EXPECT_FALSE(dialog->state.client.enabled);  // not valid under 7
  // After a refresh the entry of the value itself is kept.
  dialog->Refresh();
  EXPECT_EQ(dialog->state.encryption.SelectedValue(), 4);

  // Ad hoc: the authentications and encryptions follow; the enterprise group does not.
  dialog->state.mode.SelectValue(2);
  // The lists are rebuilt by Refresh, not by SelectValue. Authentication 7 is not among the two
  // choices of ad hoc, so the selection falls back to 0.
  dialog->Refresh();
  EXPECT_EQ(Values(dialog->state.auth), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(dialog->state.auth.SelectedValue(), 0);
  EXPECT_EQ(Values(dialog->state.encryption), (std::vector<int32_t>{0, 1}));

  // Enterprise: inner list, client certificate and verification become usable.
  dialog->state.mode.SelectValue(1);
  dialog->Refresh();
  dialog->state.auth.SelectValue(17);
  dialog->Refresh();
  EXPECT_TRUE(dialog->state.inner.enabled);
  EXPECT_EQ(Values(dialog->state.inner), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(dialog->state.client.enabled);
  EXPECT_TRUE(dialog->state.server.enabled);
  // The server id can be edited once the verification has the value 2, and again this shows only
  // after a refresh.
  dialog->state.server.SelectValue(2);
  dialog->Refresh();
  EXPECT_TRUE(dialog->state.serverIdEnabled);
}

TEST_F(WirelessDialogTest, AdHocRefusedByItem611) {
  Put(611, u"0");
  auto dialog = Dialog();
  EXPECT_FALSE(dialog->AdHocAllowed());
  EXPECT_EQ(Values(dialog->state.mode), std::vector<int32_t>{1});
  // An empty value does not forbid ad hoc; "0" does. A second dialog is opened because the first
  // one was set up with the old value.
  Put(611, u"");
  EXPECT_TRUE(Dialog()->AdHocAllowed());
}

TEST_F(WirelessDialogTest, ClientCertificateRuleRefusesBeforeAnyValueIsWritten) {
  auto dialog = Dialog();
  // Changed along with the faulty choice so that there is something to write: if OnOk stored
  // values before checking the certificate, item 423 would already differ from its read value.
  dialog->state.ssid = u"changed";
  dialog->state.auth.SelectValue(17);
  dialog->Refresh();
  ASSERT_TRUE(dialog->state.client.enabled);
  dialog->state.client.selected = 0;  // no certificate
  EXPECT_FALSE(dialog->OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004540002"});
  // Nothing pending: a Cancel now leaves the page as it was read.
  ExpectNothingPending(*page_);
  dialog->state.client.SelectValue(2);
  // The same dialog is used again after the refusal, so the refused OK must leave it open and its
  // state as the person set it.
  EXPECT_TRUE(dialog->OnOk());
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 423), u"0"), u"changed");
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 428), u"0"), u"17");
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 2004), u"0"), u"2");
  EXPECT_EQ(FindItem(page_.get(), 428)->changed, 1);
}

// Each case lets one tick pass during the run, then ends it with an exit code and expects the
// matching message, the controls back and the result file gone. The part after the loop covers a
// run that does not end.
TEST_F(WirelessDialogTest, SearchEndsAndTimesOut) {
  const struct {
    const char* name;
    int exitCode;
    const char* message;
  } cases[] = {
      {"silent device", -1, "MES000010101"},
      {"no end in time", -7, "MES000010102"},
      {"interface off", -9, "PRO000100051"},
      {"other failure", -99, "PRO000100126"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use_ui(ui);
    StandInProbewait::Reset();
    auto dialog = Dialog();
    dialog->OnBrowse();
    EXPECT_TRUE(dialog->state.searching);
    // Unlike the mail test, the search has no command file: -in carries the item numbers
    // themselves, separated by bars.
    EXPECT_EQ(StandInProbewait::commandLine,
              "probewait.exe -d|device-1 -tid 461 -rid 463 -wireless_search  -in 465|467|468|464|466 -out " +
                  dialog->ResultFile() + " -pro  -l " + std::to_string(CatalogLanguage()));
    std::ofstream(UserFile(dialog->ResultFile())) << "";
    dialog->OnTimer(kWirelessSearchTimer);
    EXPECT_TRUE(dialog->state.searching);  // still running
    StandInProbewait::running = false;
    StandInProbewait::exitCode = c.exitCode;
    dialog->OnTimer(kWirelessSearchTimer);
    EXPECT_FALSE(dialog->state.searching);
    EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{c.message});
    EXPECT_FALSE(plat::FileExists(UserFile(dialog->ResultFile())));
  }
  // The 61st tick: the controls come back, the program and its file stay.
  StandInProbewait::Reset();
  auto dialog = Dialog();
  dialog->OnBrowse();
  std::ofstream(UserFile(dialog->ResultFile())) << "";
  // These ticks pass without effect, as the program still runs. The next one gives up, with the
  // same message as exit code -7, but leaves the file because the program was not seen to end.
  for (int tick = 0; tick < kWirelessSearchTicks; ++tick) dialog->OnTimer(kWirelessSearchTimer);
  EXPECT_TRUE(dialog->state.searching);
  dialog->OnTimer(kWirelessSearchTimer);
  EXPECT_FALSE(dialog->state.searching);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000010102"});
  EXPECT_TRUE(plat::FileExists(UserFile(dialog->ResultFile())));
  EXPECT_FALSE(dialog->Timers().IsTimerRunning(kWirelessSearchTimer));
}

TEST_F(WirelessDialogTest, Item2010TakesTheBrowseButtonsPlaceAndHidesTheChannel) {
  OidTypeInfo type{};
  type.itemId = 2010;
  type.valueType = 67;
  // The item's text supplies the button's caption, "Site Survey", and the search's tid 461, rid
  // 463 and item list. The last field, "465|468", appears unchanged after -in. The page owns the
  // new leaf, so the pointer stays usable while page_ lives.
  LeafTreeNode* instead = page_->AddLeaf(type, u"Site Survey,-1,0,Survey,0,0,461,463,465|468", {}, u"i", 0);
  // The item takes over when it holds a value, here under key "1", although the dialog itself
  // works on key "0".
  instead->readValues[u"1"] = u"x";
  auto dialog = Dialog();
  EXPECT_TRUE(dialog->state.channelHidden);
  EXPECT_EQ(dialog->state.browseText, u"Site Survey");
  dialog->OnBrowse();
  EXPECT_NE(StandInProbewait::commandLine.find("-in 465|468 -out"), std::string::npos);
  instead->readValues[u"1"].clear();  // an empty value leaves the browse item in place
  EXPECT_FALSE(Dialog()->state.channelHidden);
}

TEST_F(WirelessDialogTest, SearchListRowsByTheirKeysAsTextAndAdHocDropped) {
  const std::string file = NextResultFileName();
  {
    std::ofstream out(UserFile(file));
    for (int row = 0; row < 12; ++row) {
      // Each line reads item, 0, row, value. Row 3 gives "465,0,3,net3", "467,0,3,2" and
      // "468,0,3,4"; its mode 2 makes it the one ad hoc network, and the channel is the row number
      // plus one.
      out << "465,0," << row << ",net" << row << "\n467,0," << row << "," << (row == 3 ? 2 : 1) << "\n468,0," << row
          << "," << row + 1 << "\n";
    }
    out << "468,0,12,13\n";           // the first column's item reports no network 12
    // Three lines to be ignored: a second number other than 0, a negative row and a text without
    // fields. None of them may add a row.
    out << "465,1,13,bad\n465,0,-1,bad\nnot a line\n";
  }
  CSettingDlg_WirelessSearch list(page_.get(), file, true);
  list.OnInitDialog();
  EXPECT_EQ(list.ColumnOrder(), (std::vector<uint32_t>{465, 467, 468}));
  // The keys are sorted as text, so 10 and 11 come before 2. List positions and network numbers
  // therefore differ, which matters to anything that takes a position.
  EXPECT_EQ(list.state.rowNumbers, (std::vector<int32_t>{0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(list.state.columns[0], u"SSID");
  EXPECT_FALSE(list.state.okEnabled);
  EXPECT_FALSE(list.OnOk());
  // Position 2 is network 10 in this order, so the choice is "net10" with channel 11. Taking the
  // position for a network number would give "net2".
  list.OnActivate(2);
  EXPECT_TRUE(list.Ended());
  EXPECT_EQ(list.chosenSsid, u"net10");
  EXPECT_EQ(list.chosenMode, u"1");
  EXPECT_EQ(list.chosenChannel, u"11");

  // With ad hoc not allowed, network 3 is dropped and 11 of the 12 rows are left.
  CSettingDlg_WirelessSearch no_ad_hoc(page_.get(), file, false);
  no_ad_hoc.OnInitDialog();
  EXPECT_EQ(no_ad_hoc.state.rows.size(), 11u);
  EXPECT_EQ(std::count(no_ad_hoc.state.rowNumbers.begin(), no_ad_hoc.state.rowNumbers.end(), 3), 0);

  // A result file that is not there is reported with the same message as a silent device, and the
  // list stays empty.
  CSettingDlg_WirelessSearch missing(page_.get(), "tmp_r_none.dat", true);
  missing.OnInitDialog();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000010101"});
  EXPECT_TRUE(missing.state.rows.empty());
}

}  // namespace
}  // namespace unitconf

namespace unitconf {
namespace {

// ---- wired 802.1x ----

class Wired8021xTest : public NetworkDialogsTest {
 protected:
  void SetUp() override {
    NetworkDialogsTest::SetUp();
    ProcessCatalogTables::Build();
    page_ = std::make_unique<InterTreeNode>(kNetworkCategory, 42, u"", 1);
    AddCatalogItems(page_.get(), {1000, 1001, 1004, 1014, 1015, 568}, 1);
    // Fills the items with the values a wired card starts from: authentication off in 1000,
    // certificates available in 568 and a server name in 1015 that no test here edits.
    for (const auto& [id, value] : std::vector<std::pair<uint32_t, std::u16string>>{
             {1000, u"0"}, {1001, u"0"}, {1004, u"1"}, {1014, u"0"}, {1015, u"radius.example.test"}, {568, u"1"}}) {
      LeafTreeNode* item = FindItem(page_.get(), id);
      ASSERT_NE(item, nullptr) << id;
      item->readValues[u"0"] = item->setValues[u"0"] = value;
      item->setFlags[u"0"] = 1;
    }
    // Written into the base fixture's record, which Dialog() copies into the list for each dialog
    // it opens.
    std::snprintf(record_.nicText, sizeof record_.nicText, "3");
    std::snprintf(record_.itemText82, sizeof record_.itemText82, "2.5");
    record_.deviceKind = 1;
  }
  void TearDown() override {
    ProcessCatalogTables::Release();
    NetworkDialogsTest::TearDown();
  }
  std::unique_ptr<CSettingDlg_Wired_802_1x_General> Dialog() {
    auto dialog = std::make_unique<CSettingDlg_Wired_802_1x_General>(page_.get(), u"0", std::vector<DeviceRecord>{record_});
    dialog->OnInitDialog();
    return dialog;
  }
  std::unique_ptr<InterTreeNode> page_;
};

// The method decides which lists can be used: PEAP and TTLS have inner methods, TLS has a client
// certificate instead, and off has neither. Item 568 at "0" cuts the server list down to its first
// entry and disables it.
TEST_F(Wired8021xTest, ListsFollowTheAuthenticationMethod) {
  const struct {
    const char* name;
    int32_t auth;
    const char16_t* gate;
    std::vector<int32_t> inner;
    bool innerEnabled, clientEnabled;
    std::vector<int32_t> server;
    bool serverEnabled;
  } cases[] = {
      {"off", 0, u"1", {}, false, false, {}, false},
      {"PEAP", 4, u"1", {1, 2, 3}, true, false, {0, 1, 2}, true},
      {"TTLS", 5, u"1", {0, 1, 2, 3}, true, false, {0, 1, 2}, true},
      {"TLS", 6, u"1", {}, false, true, {0, 1, 2}, true},
      {"PEAP without certificates", 4, u"0", {1, 2, 3}, true, false, {0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, since the page is shared by the whole loop, and before Dialog(), so that
    // the dialog opens with it.
    FindItem(page_.get(), 568)->readValues[u"0"] = c.gate;
    auto dialog = Dialog();
    dialog->state.auth.SelectValue(c.auth);
    dialog->Refresh();
    EXPECT_EQ(Values(dialog->state.inner), c.inner);
    EXPECT_EQ(dialog->state.inner.enabled, c.innerEnabled);
    EXPECT_EQ(dialog->state.client.enabled, c.clientEnabled);
    EXPECT_EQ(Values(dialog->state.server), c.server);
    EXPECT_EQ(dialog->state.server.enabled, c.serverEnabled);
    dialog->state.server.SelectValue(2);
    dialog->Refresh();
    // The server id needs verification value 2, which exists only in the full list {0, 1, 2}.
    // Where the list is empty or just {0}, the selection above finds no such entry and the edit
    // must stay off.
    EXPECT_EQ(dialog->state.serverIdEnabled, c.serverEnabled && c.server.size() > 2);
  }
}

TEST_F(Wired8021xTest, OnlyANewAuthenticationRebuildsTheInnerList) {
  auto dialog = Dialog();
  dialog->state.auth.SelectValue(5);
  dialog->Refresh();
  dialog->state.inner.SelectValue(2);
  dialog->state.server.SelectValue(1);
  dialog->Refresh();
  // The authentication is unchanged here, so a refresh caused by another control must not put the
  // inner choice back to its start.
  EXPECT_EQ(dialog->state.inner.SelectedValue(), 2);
  // Moves from TTLS with {0, 1, 2, 3} to PEAP with {1, 2, 3}. The list is rebuilt, and the choice
  // 2 exists in both.
  dialog->state.auth.SelectValue(4);
  dialog->Refresh();
  EXPECT_EQ(dialog->state.inner.SelectedValue(), 2);  // kept where the new list has it
  ASSERT_TRUE(dialog->OnOk());
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1000), u"0"), u"4");
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1001), u"0"), u"2");
  // Verification 1 is written although it does not open the server id, whose item then keeps the
  // text that was read.
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1014), u"0"), u"1");
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1015), u"0"), u"radius.example.test");  // the edit is off
}

TEST_F(Wired8021xTest, CertificateRuleRefusesBeforeAnyValueIsWritten) {
  auto dialog = Dialog();
  dialog->state.auth.SelectValue(6);
  dialog->Refresh();
  // The first entry stands for no certificate, which TLS does not accept. The authentication has
  // already been changed to 6 in the dialog, so a write ahead of the check would show up in item
  // 1000.
  dialog->state.client.selected = 0;
  EXPECT_FALSE(dialog->OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004540002"});
  ExpectNothingPending(*page_);
  dialog->state.client.SelectValue(2);
  EXPECT_TRUE(dialog->OnOk());
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1000), u"0"), u"6");
  // TLS has no inner methods, so the inner item ends as 0 while the authentication and the
  // certificate are written.
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1001), u"0"), u"0");
  EXPECT_EQ(SetValueOf(FindItem(page_.get(), 1004), u"0"), u"2");
  EXPECT_EQ(FindItem(page_.get(), 1004)->changed, 1);
}

}  // namespace
}  // namespace unitconf
