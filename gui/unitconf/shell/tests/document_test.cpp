// The configurator's application and document without devices: the identifiers taken from
// the command line, the password prompt's forms, the check-mark commands, the device-index
// arithmetic of Delete and Set to Default, the reset of check marks after a send, the send
// command's questions, and the settings-file messages, through the seams' fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/registry.h"
#include "platform/test_installation.h"
#include "platform/text.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/about_dlg.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/device_ids.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// Identifiers in the console's form: serial part, MAC in lower-case hex, address digits.
const std::string kId1 = "00000QPA0002501" "021ce00009c5" "127000010001";
// 15 + 12 + 12 = 39 characters, as in kId1. The cases below shorten, lengthen or recase such a
// line to find where it stops being an identifier.
const std::string kId2 = "00000QMA0002502" "021ce00009c6" "127000010002";

// Lets gtest compare and print identifiers as plain strings; order and duplicates are kept for the
// cases that depend on them.
std::vector<std::string> Narrow(const std::vector<std::u16string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) out.push_back(plat::FromUtf16(id));
  return out;
}

// ---- identifiers from the command line ----

TEST(DeviceIdsTest, AnIdentifierFileGivesItsWholeIdentifierLinesAndIsDeletedOnlyWhenItHeldNothingElse) {
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  // What a copy of a README holds: lines of 39 characters and more, none an identifier.
  const std::string readme =
      "Pelorin Professional 3 administers the printers of a network.\n"
      "Its device configurator opens the devices\n"
      "that the console's list holds, reading their settings over SNMP.\n";
  // A file counts as used up when it yields at least one identifier and holds nothing but empty
  // lines besides. So kId1 with six more characters, 39 + 6 = 45, is dropped and keeps the file
  // alive, and the empty file, which yields no identifier, stays too.
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> ids;
    bool deleted;
  } cases[] = {
      {"two lines", kId1 + "\n" + kId2 + "\n", {kId1, kId2}, true},
      {"last line without a break", kId1 + "\n" + kId2, {kId1, kId2}, true},
      {"CR LF line ends", kId1 + "\r\n" + kId2 + "\r\n", {kId1, kId2}, true},
      {"empty lines between", kId1 + "\n\n\r\n" + kId2 + "\n\n", {kId1, kId2}, true},
      {"duplicates kept", kId1 + "\n" + kId1 + "\n", {kId1, kId1}, true},
      {"a 45-character line is no identifier", kId1 + "XXXXXX\n" + kId2 + "\n", {kId2}, false},
      {"a copy of a README", readme, {}, false},
      {"minutes with an identifier among them", "Minutes of Monday\n" + kId1 + "\nnext meeting: Friday\n", {kId1},
       false},
      {"a line of 39 characters that is no identifier", std::string(39, 'A') + "\n", {}, false},
      {"upper-case MAC digits are not the console's form", "00000QPA0002501021CE00009C5127000010001\n", {},
       false},
      {"empty file", "", {}, false},
  };
  // A path with blanks is taken whole.
  const std::string path = install.folder() + "ID$ list with blanks.txt";
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the parser reads a complete
    // file. Binary mode keeps the CR LF and LF line ends as the case gives them.
    std::ofstream(path, std::ios::binary) << c.contents;
    EXPECT_EQ(Narrow(ParseDeviceIdCommandLine("-L" + path)), c.ids) << c.name;
    // Only the console's file, which holds identifiers only, is used up; any other is left alone.
    EXPECT_EQ(std::filesystem::exists(path), !c.deleted) << c.name;
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(ParseDeviceIdCommandLine("-L" + path).empty()) << "a missing file gives nothing";
  // A long line of one character: read through, nothing kept of it.
  std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x') << "\n" << kId2 << "\n";
  // The first line has 1 << 20 = 1,048,576 characters. It must not be cut into 39-character
  // pieces, nor hide the identifier on the line after it; as it is no identifier itself, the file
  // stays.
  EXPECT_EQ(Narrow(ParseDeviceIdCommandLine("-L" + path)), std::vector<std::string>{kId2});
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(DeviceIdsTest, DashDPartsCarryWholeIdentifiers) {
  // A part starts with -d and a bar, and bars split the rest. A piece that is no identifier is
  // dropped without spoiling its neighbours: kId2.substr(1) has 38 characters, and kId1 before it
  // is still returned.
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> ids;
  } cases[] = {
      {"one part", "-d|" + kId1, {kId1}},
      {"39 and 38 characters", "-d|" + kId1 + "|" + kId2.substr(1), {kId1}},
      {"39 characters that are no identifier", "-d|" + kId1 + "|" + std::string(39, 'Z'), {kId1}},
      {"empty pieces skipped", "-d||" + kId1 + "||" + kId2, {kId1, kId2}},
      {"several parts add up", "-d|" + kId1 + " -x -d|" + kId2, {kId1, kId2}},
      {"third character not a bar", "-dx" + kId1, {}},
      {"too short", "-d|", {}},
      {"-L of 3 characters is no file", "-Lx", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(ParseDeviceIdCommandLine(c.line)), c.ids) << c.name;
}

// ---- start-up ----

class NoWindows : public ConfiguratorWindows {
 public:
  bool CreateDocumentWindows() override { return true; }
  void ShowResourceDialog() override {}
  void ShowMainWindow() override { shown = true; }
  // Set only by ShowMainWindow, so false shows that the start ended before the main window.
  bool shown = false;
};

// Each start fails for want of a device identifier, and the test relies on the timeout having been
// read before that. The limit lies between 60, which is taken, and 61, which leaves the defaults:
// enabled, with 15 minutes.
TEST(StartupTest, ReauthenticationTimeoutFromTheRegistry) {
  struct Case {
    const char* name;
    int64_t timeout;   // -1: no value
    int32_t enabled, minutes;
  } cases[] = {
      {"no value", -1, 1, 15}, {"0 switches it off", 0, 0, 0}, {"30", 30, 1, 30},
      {"60", 60, 1, 60}, {"61 is ignored", 61, 1, 15},
  };
  for (const Case& c : cases) {
    plat::TestInstallation install;
    ASSERT_TRUE(install.ok());
    if (c.timeout >= 0) {
      ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Timeout",
                                  static_cast<uint32_t>(c.timeout)), plat::kRegOk);
    }
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    CunitconfApp app;
    NoWindows windows;
    EXPECT_FALSE(app.InitInstance("", windows)) << c.name;
    EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{"PRO000000104"}) << c.name;
    EXPECT_EQ(app.reauthenticationEnabled, c.enabled) << c.name;
    EXPECT_EQ(app.reauthenticationMinutes, c.minutes) << c.name;
    EXPECT_EQ(app.reauthenticationDue, 1) << c.name;
    app.ExitInstance();
  }
}

// The first four rows fail one step later each. Once the sockets have started, SNMP must be
// cleaned up again, so cleanedUp is true from the third row on. A missing list store shows the
// same message as a missing manager, but is met with SNMP already running and so needs the
// clean-up.
TEST(StartupTest, SnmpAndRecordFailuresEndTheStartWithTheirMessages) {
  struct Case {
    const char* name;
    bool loads;
    int sockets, engine;
    std::string message;
    bool cleanedUp;   // the SNMP engine stopped and its sockets closed at the end
    bool listStore = true;
  } cases[] = {
      {"manager missing", false, 1, 1, "PRO000000101", false},
      {"sockets do not start", true, 0, 1, "PRO000000100", false},
      {"SNMPv3 engine does not start", true, 1, 0, "PRO000000100", true},
      {"the device is not in the list", true, 1, 1, "PRO000100170", true},
      {"the device list store is missing", true, 1, 1, "PRO000000101", true, false},
  };
  for (const Case& c : cases) {
    plat::TestInstallation install;
    ASSERT_TRUE(install.ok());
    // Changes the installation folder itself, which is why each case makes its own installation.
    if (!c.listStore) std::filesystem::remove(install.folder() + "rosterlib.so");
    fakes::FakeSnmpWrapper snmp;
    snmp.loadSucceeds = c.loads;
    snmp.winsockStartResult = c.sockets;
    snmp.startupResult = c.engine;
    ScopedSeam<SnmpWrapper> use_snmp(snmp);
    fakes::FakeSettingsEngine engine;
    ScopedSeam<SettingsEngine> use_engine(engine);
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    CunitconfApp app;
    NoWindows windows;
    EXPECT_FALSE(app.InitInstance("-d|" + kId1, windows)) << c.name;
    EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_FALSE(windows.shown) << c.name;
    app.ExitInstance();
    const auto calls = snmp.log.Calls();
    // Counted after ExitInstance, as the clean-up may come from there or from the failing start; a
    // second clean-up would fail the test too.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "WinSNMPCleanupMG"), c.cleanedUp ? 1 : 0) << c.name;
    // The engine's first call has to be the removal of temporary files, even when the SNMP manager
    // cannot be loaded.
    EXPECT_EQ(engine.log.Calls().front(), "DeleteTempFiles") << c.name;
  }
}

// ---- the password prompt ----

TEST(ConfirmPasswordDlgTest, FormsAndTheLengthLimit) {
  struct Case {
    const char* name;
    // The grown form, with a blank line in its prompt, is for the first question about several
    // devices; a retry uses the small form even then.
    bool retry, several, grown;
  } cases[] = {
      {"one device", false, false, false},
      {"several devices", false, true, true},
      {"retry", true, true, false},
  };
  for (const Case& c : cases) {
    CConfirmPasswordDlg dialog(c.retry, c.several);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.state.grown, c.grown) << c.name;
    EXPECT_EQ(dialog.state.prompt.find(u"\n\n") != std::u16string::npos, c.several && !c.retry) << c.name;
  }
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  ui.AnswerMessageBox(winkit::IDOK);
  CConfirmPasswordDlg dialog(false, false);
  dialog.OnInitDialog();
  // The limit lies at 32: 33 characters are refused with a message and the field is emptied, 32
  // pass without one.
  dialog.state.password = std::u16string(33, u'x');
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_TRUE(dialog.state.password.empty());
  EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{"PRO000000108"});
  dialog.state.password = std::u16string(32, u'x');
  EXPECT_TRUE(dialog.OnOk());
}

// ---- the document over a small tree ----

// Edit states by item id: the ids in readOnly are read-only, every other item editable.
class IdEditStates : public fakes::FakeSettingModel {
 public:
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode*, const std::u16string&) override {
    return readOnly.count(item->ItemId()) != 0 ? kReadOnly : kEditable;
  }
  std::set<uint32_t> readOnly;
};

// Opens the document on two devices, the path that needs no SNMP, with fakes in the seams and
// scripted answers for the message boxes. Tests build their own tree with AddPage, call a command,
// and look at the marks, the hints and the fakes' logs.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSettingTables();
    // Set before OnNewDocument, which copies the keys and records; one record goes with each key.
    app_.deviceIds = {plat::ToUtf16(kId1), plat::ToUtf16(kId2)};
    app_.records.resize(2);
    app_.reauthenticationEnabled = 0;
    ASSERT_TRUE(doc_.OnNewDocument());   // several devices: no SNMP set-up
    // Added after the opening, so kHintSetUp is not among the hints a test sees.
    doc_.AddView([this](int32_t hint) { hints_.push_back(hint); });
  }

  // A page of `category` with leaves of the given ids (GUI type 1).
  InterTreeNode* AddPage(int32_t category, int32_t page, std::vector<uint32_t> items, int32_t checked = 0) {
    // Pages of one category share its node, found by categoryId. The checked argument applies to
    // the page and its leaves; a new category node starts at 0.
    InterTreeNode* cat = nullptr;
    for (auto& child : doc_.Root()->children)
      if (child->AsInner()->categoryId == category) cat = child->AsInner();
    if (cat == nullptr) cat = doc_.Root()->AddChildNode(category, u"c", 0);
    InterTreeNode* node = cat->AddChildNode(page, u"p", checked);
    for (uint32_t id : items) {
      OidTypeInfo type{};
      type.itemId = id;
      type.valueType = 1;
      LeafTreeNode* leaf = node->AddLeaf(type, u"", {}, u"i", checked);
      leaf->readValues[u"0"] = std::u16string(u"1");
    }
    return node;
  }
  static LeafTreeNode* Leaf(InterTreeNode* page, size_t n) { return page->children[n]->AsLeaf(); }
  // The page's own mark comes first and its leaves follow in order, so {1, 0, 0, 1} is a checked
  // page whose third leaf alone is checked.
  static std::vector<int32_t> Checks(InterTreeNode* page) {
    std::vector<int32_t> marks = {page->checked};
    for (auto& child : page->children) marks.push_back(child->checked);
    return marks;
  }

  // Members are built from the top down and destroyed from the bottom up: doc_ needs app_ first,
  // and each seam is released before the fake it points to.
  CunitconfApp app_;
  CunitconfDoc doc_{app_};
  IdEditStates model_;
  fakes::FakeSettingsEngine engine_;
  fakes::FakeMainFrame frame_;
  ScopedSeam<SettingModel> use_model_{model_};
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
  std::vector<int32_t> hints_;
};

TEST_F(DocumentTest, SelectAndInvertSpareExcludedPagesAndReadOnlyItems) {
  InterTreeNode* page = AddPage(kDeviceCategory, 2, {100, 101, 102});
  InterTreeNode* excluded = AddPage(kDeviceCategory, 1, {200});   // no check box
  model_.readOnly = {101};
  Leaf(page, 2)->checked = 1;

  // From 0, 0, 1 the items go to 1, 0, 0: item 101 is read-only and keeps its mark. The page mark
  // follows its items and becomes 1.
  doc_.InvertSelection(doc_.Root());
  EXPECT_EQ(Checks(page), (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(Checks(excluded), (std::vector<int32_t>{0, 0}));
  doc_.InvertSelection(doc_.Root());
  EXPECT_EQ(Checks(page), (std::vector<int32_t>{1, 0, 0, 1})) << "twice restores every editable mark";
  Leaf(page, 2)->checked = 0;
  // With no item checked, the first inversion gives 1, 0, 1 and the second takes both marks back;
  // the page mark has to fall to 0 with them.
  doc_.InvertSelection(page);
  doc_.InvertSelection(page);
  EXPECT_EQ(Checks(page), (std::vector<int32_t>{0, 0, 0, 0})) << "no item checked: page unchecked";

  doc_.SelectAllItems(doc_.Root());
  EXPECT_EQ(Checks(page), (std::vector<int32_t>{1, 1, 0, 1}));
  EXPECT_EQ(Checks(excluded), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(doc_.Root()->checked, 1);
  // Four inversions and one selection make 5: each command sends the hint once, not once per node.
  EXPECT_EQ(std::count(hints_.begin(), hints_.end(), kHintChecksChanged), 5);
}

TEST_F(DocumentTest, SelectAllOnExcludedPagesOnlyChecksInnerNodes) {
  InterTreeNode* excluded = AddPage(kNetworkCategory, 14, {300});
  doc_.SelectAllItems(doc_.Root());
  EXPECT_EQ(Checks(excluded), (std::vector<int32_t>{0, 0}));
  // children[0] is the category above the excluded page: it gets its mark though the page below it
  // stays unchecked.
  EXPECT_EQ(doc_.Root()->children[0]->checked, 1);
  EXPECT_EQ(hints_.back(), kHintChecksChanged);
}

TEST_F(DocumentTest, DeleteAndSetDefaultKeepTheCurrentDeviceStraight) {
  // When the current device is deleted, row 0 becomes current and the tree is read again.
  // Otherwise the index drops by the number of deleted rows before it: current 3 with 0 and 1
  // deleted gives 3 - 2 = 1, still the same device, so no new read. Set to Default moves the
  // current device only for a single selected row.
  struct Case {
    const char* name;
    int devices;
    int32_t current;
    std::vector<int32_t> selected;
    bool deleteThem;
    int32_t newCurrent;
    size_t left;
    bool treeRead;
  } cases[] = {
      {"delete 1 and 3, 3 current", 4, 3, {1, 3}, true, 0, 2, true},
      {"delete 0 and 1, 3 current", 4, 3, {0, 1}, true, 1, 2, false},
      {"delete after the current", 4, 1, {2, 3}, true, 1, 2, false},
      {"default on another row", 3, 0, {2}, false, 2, 3, true},
      {"default on the current row", 3, 2, {2}, false, 2, 3, false},
      {"default with two rows", 3, 0, {1, 2}, false, 0, 3, false},
  };
  // A re-check after a delete runs pollstat; with nothing to run it fails and asks to close,
  // which is no concern of the index arithmetic here.
  SetStatusCheckProgram("/nonexistent/pollstat");
  for (const Case& c : cases) {
    // One document serves all the cases, so the fields that the commands change are set anew each
    // time.
    DocumentFields& f = doc_.Fields();
    f.deviceKeys.clear();
    f.records.assign(static_cast<size_t>(c.devices), DeviceRecord{});
    for (int i = 0; i < c.devices; ++i) {
      f.deviceKeys.push_back(plat::ToUtf16(std::string(39, static_cast<char>('0' + i))));
      f.records[static_cast<size_t>(i)].recordNumber = static_cast<uint32_t>(i);
    }
    f.currentDevice = c.current;
    doc_.selectedDevices = c.selected;
    // Starts at 1 to show that both commands put it back to 0, even when the current device stays.
    doc_.useIpx = 1;
    frame_.log.Clear();
    hints_.clear();
    for (int i = 0; i < 2; ++i) ui_.AnswerMessageBox(winkit::IDOK);
    if (c.deleteThem) doc_.DeleteSelectedDevices(); else doc_.SetDefaultDevice();
    EXPECT_EQ(f.currentDevice, c.newCurrent) << c.name;
    EXPECT_EQ(f.deviceKeys.size(), c.left) << c.name;
    EXPECT_EQ(f.records.size(), c.left) << c.name;
    EXPECT_EQ(doc_.useIpx, 0) << c.name;
    const auto calls = frame_.log.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReadTree"), c.treeRead ? 1 : 0) << c.name;
    if (c.deleteThem) {
      // The records left are the ones not selected, in order.
      for (size_t i = 0, r = 0; i < static_cast<size_t>(c.devices); ++i) {
        // With 1 and 3 deleted, i = 0 is compared with records[0] and i = 2 with records[1]; r
        // moves on only for rows that were kept.
        if (std::count(c.selected.begin(), c.selected.end(), static_cast<int32_t>(i)) != 0) continue;
        EXPECT_EQ(f.records[r++].recordNumber, i) << c.name;
      }
    } else {
      // Both hints are expected in each default case, also when two rows are selected and the
      // current device stays; kHintStoreSelection has to come first.
      EXPECT_EQ(hints_, (std::vector<int32_t>{kHintStoreSelection, kHintCurrentDevice})) << c.name;
    }
  }
  // The program name does not belong to the fixture and outlives this test, so it is put back for
  // the tests that follow.
  SetStatusCheckProgram("pollstat.exe");
}

TEST_F(DocumentTest, ResetAfterSendUnchecksWhatWasSent) {
  // A group loses its marks when the master and each member that counts have result 0; master 301
  // counts as sent even with 3. Whether 635 and 636 count depends on the value of 631: 635 with
  // result -1 holds the group back at "0" but not at "1".
  struct Case {
    const char* name;
    int32_t category;
    uint32_t master;
    std::vector<uint32_t> members;
    std::vector<int32_t> memberResults;
    int32_t masterResult;
    std::u16string switchValue;   // member 631's read value
    bool groupUnchecked;
  } cases[] = {
      {"group all sent", kDeviceCategory, 400, {401, 402}, {0, 0}, 0, u"0", true},
      {"a member failed", kDeviceCategory, 400, {401, 402}, {0, -1}, 0, u"0", false},
      {"master failed", kDeviceCategory, 400, {401}, {0}, 3, u"0", false},
      {"master 301 counts as sent", kDeviceCategory, 301, {401}, {0}, 3, u"0", true},
      {"291 without its flag does not count", kDeviceCategory, 400, {291, 401}, {-1, 0}, 0, u"0", true},
      {"635 does not count while 631 is on", kNetworkCategory, 630, {631, 635}, {-1, -1}, 0, u"1", true},
      {"635 counts while 631 is off", kNetworkCategory, 630, {631, 635}, {-1, -1}, 0, u"0", false},
      {"636 does not count while 631 is off", kNetworkCategory, 630, {631, 636}, {0, -1}, 0, u"0", true},
  };
  for (const Case& c : cases) {
    doc_.Root()->children.clear();
    std::vector<uint32_t> ids = {c.master};
    ids.insert(ids.end(), c.members.begin(), c.members.end());
    // An item outside the group, given result 0 below: it must be unchecked whatever becomes of
    // the group.
    ids.push_back(351);
    InterTreeNode* page = AddPage(c.category, 3, ids, 1);
    LeafTreeNode* master = Leaf(page, 0);
    master->groupRole = kGroupMaster;
    master->combinedStatus = c.masterResult;
    for (size_t i = 0; i < c.members.size(); ++i) {
      LeafTreeNode* member = Leaf(page, i + 1);
      member->groupRole = kGroupMember;
      member->combinedStatus = c.memberResults[i];
      if (member->ItemId() == 631) member->readValues[u"0"] = c.switchValue;
      master->groupMembers.push_back(member);
    }
    LeafTreeNode* lone = Leaf(page, ids.size() - 1);
    lone->combinedStatus = 0;
    doc_.ResetAfterSend(doc_.Root());
    EXPECT_EQ(master->checked, c.groupUnchecked ? 0 : 1) << c.name;
    EXPECT_EQ(lone->checked, 0) << c.name;
    // The lone item is unchecked in every case, so the page mark depends on the group alone.
    EXPECT_EQ(page->checked, c.groupUnchecked ? 0 : 1) << c.name;
    // Results are cleared for failed items as well, so that a later send does not meet old ones.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Leaf(page, i)->combinedStatus, kNoResultYet) << c.name;
  }
}

TEST_F(DocumentTest, SentItem351UnchecksTheGui96ItemsOfItsPage) {
  InterTreeNode* page = AddPage(kDeviceCategory, 3, {351, 500, 501}, 1);
  // 351 counts as sent. 500 is given no result here and loses its mark because 351 went through;
  // 501 failed, keeps its mark and with it the page's.
  Leaf(page, 0)->combinedStatus = 0;
  Leaf(page, 1)->typeInfo.valueType = 96;
  Leaf(page, 2)->combinedStatus = 3;
  doc_.ResetAfterSend(page);
  EXPECT_EQ(Checks(page), (std::vector<int32_t>{1, 0, 0, 1}));
}

TEST_F(DocumentTest, SendAsksWithTheCountAndSendsToEveryDevice) {
  // Of the three checked items, 101 is read-only and 102 a group member, which leaves 100 as the
  // one that is counted.
  InterTreeNode* page = AddPage(kDeviceCategory, 2, {100, 101, 102}, 1);
  model_.readOnly = {101};
  Leaf(page, 2)->groupRole = kGroupMember;
  // Cancel: nothing sent. The count is of checked, editable non-members: 1.
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  // 1 stands for a cancelled question; 0 is returned for a send that ran or had nothing to do.
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), 1);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100000"});
  EXPECT_EQ(doc_.CountSendableItems(doc_.Root()), 1);
  // OK: the multi-device send runs (its worker tests the password: no SNMP here, so every
  // device is reported unsent), then the tab is read again.
  ui_.AnswerMessageBox(winkit::IDOK)
      .AnswerModal("unitconf-send-multi", [](winkit::DialogController& d) { return winkit::ClickCancel(d); });
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(frame_.log.Calls().back(), "ReadTab");
  // Nothing checked: the question still shows the count 0, nothing is sent.
  for (auto& child : page->children) child->checked = 0;
  frame_.log.Clear();
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), 0);
  EXPECT_EQ(ui_.MessageIds().back(), "PRO000100000");
  EXPECT_TRUE(frame_.log.Calls().empty());
}

TEST_F(DocumentTest, WirelessPageAfterAnotherCheckedPageIsUncheckedBeforeTheCount) {
  InterTreeNode* device = AddPage(kDeviceCategory, 2, {100}, 1);
  InterTreeNode* wireless = AddPage(kWirelessCategory, 2, {700, 701}, 1);
  // Answers are used in order: OK to the notice about the wireless page, Cancel to the count.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDCANCEL);
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), 1);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100048", "PRO000100000"}));
  // The marks are taken off before the count question, and cancelling does not bring them back.
  EXPECT_EQ(Checks(wireless), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(Checks(device), (std::vector<int32_t>{1, 1}));
  // A wireless page alone stays.
  device->checked = 0;
  wireless->checked = 1;
  EXPECT_FALSE(doc_.UncheckMixedWirelessPages(doc_.Root()));
}

TEST_F(DocumentTest, OneDeviceSendWithACommitItemConfirmsAndCloses) {
  doc_.Fields().severalDevices = 0;
  // Cut down by hand to one device; OnNewDocument is not run again, so there is still no SNMP
  // set-up.
  doc_.Fields().deviceKeys.resize(1);
  doc_.Fields().records.resize(1);
  AddPage(kNetworkCategory, 3, {533}, 1);   // a commit item: the send ends with the closing command
  ui_.AnswerMessageBox(winkit::IDOK)    // the count
      .AnswerMessageBox(winkit::IDOK)   // "PRO000100011": 533 is a send-notice item too
      .AnswerMessageBox(winkit::IDOK)   // the confirmation
      .AnswerMessageBox(winkit::IDOK);  // "PRO000100036"
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), 0);
  EXPECT_EQ(ui_.MessageIds(),
            (std::vector<std::string>{"PRO000100000", "PRO000100011", "PRO000100035", "PRO000100036"}));
  ASSERT_FALSE(engine_.log.Calls().empty());
  // The log entry starts with the name, 15 characters long, and ends with the closing flag.
  EXPECT_EQ(engine_.log.Calls().back().substr(0, 15), "SendAllSettings");
  EXPECT_EQ(engine_.log.Calls().back().back(), '1') << "closing flag";
  EXPECT_EQ(frame_.log.Calls().back(), "PostClose");
  // A failed send returns its result and neither resets nor reads.
  engine_.sendResult = -10;
  frame_.log.Clear();
  AddPage(kDeviceCategory, 2, {100}, 1);
  // children[0] is the network category that holds the commit page. With that page unchecked the
  // count is the only question, so one answer is enough.
  doc_.Root()->children[0]->AsInner()->children[0]->checked = 0;
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(doc_.SendSettings(doc_.Root()), -10);
  EXPECT_TRUE(frame_.log.Calls().empty());
}

TEST_F(DocumentTest, SettingsFileMessages) {
  // The engine's result picks the message, and only 0 sends the hint that values changed; after
  // -1, -2 or -3 the views are not told to show anything new.
  struct Case {
    const char* name;
    int result;
    std::vector<std::string> messages;
    bool valuesChanged;
  } cases[] = {
      {"loaded", 0, {}, true},
      {"other model", -3, {"PRO000100005"}, false},
      {"no page", -2, {"PRO000100007"}, false},
      {"cannot open", -1, {"PRO000000106"}, false},
  };
  for (const Case& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    engine_.fileResult = c.result;
    hints_.clear();
    if (!c.messages.empty()) ui.AnswerMessageBox(winkit::IDOK);
    doc_.LoadSettingsFile(doc_.Root(), u"x.uxs");
    EXPECT_EQ(ui.MessageIds(), c.messages) << c.name;
    EXPECT_EQ(hints_ == std::vector<int32_t>{kHintValuesChanged}, c.valuesChanged) << c.name;
  }
  // Save asks first (with the count for checked items), then writes; -1 and others tell why.
  struct SaveCase {
    const char* name;
    int32_t checkedOnly;
    int answer;
    int result;
    std::vector<std::string> messages;
    // True when the engine was called, not when a file came out of it: the two failure rows have
    // it set as well.
    bool written;
  } saves[] = {
      {"checked, nothing checked", 1, winkit::IDOK, 0, {"PRO000100001"}, true},
      {"all, cancelled", 0, winkit::IDCANCEL, 0, {"PRO000100002"}, false},
      {"cannot create", 0, winkit::IDOK, -1, {"PRO000100002", "PRO000000106"}, true},
      {"other failure", 0, winkit::IDOK, -4, {"PRO000100002", "PRO000000100"}, true},
  };
  for (const SaveCase& c : saves) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    engine_.fileResult = c.result;
    engine_.log.Clear();
    // The second answer is for an error message and stays unused when the save is cancelled or
    // succeeds.
    ui.AnswerMessageBox(c.answer).AnswerMessageBox(winkit::IDOK);
    doc_.SaveSettingsFile(doc_.Root(), u"x.uxs", c.checkedOnly);
    EXPECT_EQ(ui.MessageIds(), c.messages) << c.name;
    EXPECT_EQ(!engine_.log.Calls().empty(), c.written) << c.name;
  }
  EXPECT_EQ(CunitconfDoc::SettingsFileFilter().find(u"|*.uxs|") != std::u16string::npos, true);
}

TEST(AboutDlgTest, LinesFromTheProductKeyOrTheirDefaults) {
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  CAboutDlg plain;
  plain.OnInitDialog();
  ASSERT_EQ(plain.state.lines.size(), 5u);
  EXPECT_NE(plain.state.lines[0].find(u"3.00.0000"), std::u16string::npos);
  EXPECT_EQ(plain.state.bitmap, kAboutBitmap);
  // vendorLinesFrom is an index into lines: 2 of 5 here. The OEM line written below goes in at
  // index 2 and moves it to 3 of 6.
  EXPECT_EQ(plain.state.vendorLinesFrom, 2u);

  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Product Version", "3.10.0042"), plat::kRegOk);
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "About_OEM", "Sold by Example Ltd."), plat::kRegOk);
  CAboutDlg oem;
  oem.OnInitDialog();
  ASSERT_EQ(oem.state.lines.size(), 6u);
  EXPECT_NE(oem.state.lines[0].find(u"3.10.0042"), std::u16string::npos);
  EXPECT_EQ(oem.state.lines[2], u"Sold by Example Ltd.");
  EXPECT_EQ(oem.state.bitmap, kAboutOemBitmap);
  EXPECT_EQ(oem.state.vendorLinesFrom, 3u);
}

TEST(AboutDlgTest, SupportSiteFromTheProductKeyOrTheInstallationsSetting) {
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  CunitconfApp app;
  // Three states are told apart: no key gives the built-in default, a key without Support_URL
  // gives an empty address, and a value is returned as it stands. Writing Timeout serves only to
  // bring the key back.
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  EXPECT_EQ(app.SupportSiteAddress(), kDefaultSupportSite) << "no key: the built-in default";
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Timeout", 5), plat::kRegOk);
  EXPECT_EQ(app.SupportSiteAddress(), "") << "a key without the value: no address";
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Support_URL", "https://help.example/"), plat::kRegOk);
  EXPECT_EQ(app.SupportSiteAddress(), "https://help.example/");
}

}  // namespace
}  // namespace unitconf
