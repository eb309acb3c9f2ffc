// The import file chooser, the capability query's progress dialog and the password dialog.
#include <gtest/gtest.h>

#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "testsupport/fleet.h"
#include "transfer_test_support.h"

namespace fleetdesk {
namespace {

using transfertest::Sim;
using transfertest::TempFolder;
namespace fs = std::filesystem;
using webtest::WebDevices;

// The expected kind follows an order of rules, not the order in the text: with ClientKeyPair first
// and CACertificates second the result is still 4. Attribute values match regardless of upper or
// lower case, as SPEED gives 0, but element names must match exactly, so screen and x:Screen count
// for nothing.
TEST(ImportFileKind, DetectionRulesInOrder) {
  TempFolder folder;
  // The empty-set case renames the 11 characters of ba:dialkind to ba:other, which leaves only the
  // export comment to show that the file holds groups, kind 1.
  struct Case {
    const char* name;
    std::string content;
    int result, kind;
  } const cases[] = {
      {"one touch wins over a later speed sign",
       "<?xml version=\"1.0\"?><!--c--><b ba:dialkind=\"onetouch\"><Shortcuts/></b>", 0, 6},
      {"speed", "<b ba:dialkind=\"SPEED\"/>", 0, 0},
      {"group", "<b ba:dialkind=\"Group\"/>", 0, 1},
      {"dialkind below the top is no sign", "<r><b ba:dialkind=\"Speed\"/></r>", -1, -1},
      {"shortcuts anywhere", "<r><x><Shortcuts/></x></r>", 0, 2},
      {"certificates before keys", "<r><ClientKeyPair/><CACertificates/></r>", 0, 4},
      {"element names as written", "<r><x:Screen/><screen/></r>", -1, -1},
      {"empty set by its comment",
       WebDevices::DataSet(kAddressGroups, {}).replace(WebDevices::DataSet(kAddressGroups, {}).find("ba:dialkind"), 11, "ba:other") +
           ExportComment(kAddressGroups), 0, 1},
      {"not xml", "<r>", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int kind = -1;
    EXPECT_EQ(DetectImportFileKind(folder.Write("f.xml", c.content), &kind), c.result);
    if (c.result == 0) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

class ChooserTest : public ::testing::Test {
 protected:
  // The scripted answers have to be in force before the dialog starts: members are built in
  // declaration order, and this body runs after them all.
  ChooserTest() : use_(ui_) { dialog_.OnInitDialog(); }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (const auto& item : dialog_.names.items) out.push_back(item.texts[0]);
    return out;
  }
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_;
  CImportFileDlg dialog_;
  TempFolder folder_;
};

TEST_F(ChooserTest, FoldersAddUpAndNamesEndingInXmlAreExamined) {
  // The ending is tested without a dot and regardless of case, so screenxml and a file named just
  // xml are taken, while notes.txt is left out in spite of its Screen element. broken.xml is
  // dropped without a message.
  folder_.Write("a/SHORTCUTS.XML", WebDevices::DataSet(kShortCut, {"S"}));
  folder_.Write("a/notes.txt", "<Screen/>");
  folder_.Write("a/screenxml", WebDevices::DataSet(kScreen, {"S"}));
  folder_.Write("a/broken.xml", "<r");
  folder_.Write("b/xml", WebDevices::DataSet(kAddressSpeed, {"S"}));
  ui_.AnswerFolder(folder_.path() + "/a").AnswerFolder(folder_.path() + "/b");
  dialog_.OnBrowse();
  EXPECT_EQ(dialog_.folder, winkit::Widen(folder_.path() + "/a"));
  dialog_.OnBrowse();
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"SHORTCUTS.XML", u"screenxml", u"xml"}));
  EXPECT_TRUE(dialog_.ok_enabled);
  EXPECT_TRUE(dialog_.OnOk());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(ChooserTest, FailedScansResetTheWholeChoice) {
  folder_.Write("good/Screen.xml", WebDevices::DataSet(kScreen, {"S"}));
  folder_.Write("twice/one.xml", WebDevices::DataSet(kAddressSpeed, {"A"}));
  folder_.Write("twice/two.xml", WebDevices::DataSet(kAddressSpeed, {"B"}));
  folder_.Write("samename/SCREEN.xml", WebDevices::DataSet(kShortCut, {"S"}));
  folder_.Write("nothing/a.txt", "x");
  // The folder twice holds two files of one kind; samename holds another kind, but its SCREEN.xml
  // clashes with the Screen.xml already chosen from good, whose name differs only in case. Either
  // clash throws away the files chosen before as well.
  const char* const folders[] = {"twice", "samename", "nothing", "missing"};
  for (const char* bad : folders) {
    SCOPED_TRACE(bad);
    ui_.AnswerFolder(folder_.path() + "/good").AnswerFolder(folder_.path() + "/" + bad);
    dialog_.OnBrowse();
    ASSERT_EQ(dialog_.chosenFiles.size(), 1u);
    dialog_.OnBrowse();
    EXPECT_TRUE(dialog_.chosenFiles.empty());
    EXPECT_TRUE(dialog_.names.items.empty());
    EXPECT_TRUE(dialog_.folder.empty());
    EXPECT_FALSE(dialog_.ok_enabled);
  }
  EXPECT_EQ(ui_.MessageIds(),
            (std::vector<std::string>{"MES000250022", "MES000250022", "MES000250021", "MES000250021"}));
  // Both folders led to the same message above; only the return value tells a missing folder (-1)
  // from one without fitting files (-3).
  EXPECT_EQ(dialog_.ScanImportFolder(folder_.path() + "/missing"), -1);
  EXPECT_EQ(dialog_.ScanImportFolder(folder_.path() + "/nothing"), -3);
}

TEST(CapabilityProgress, QueriesEveryDeviceOnce) {
  const auto& fleet = testfleet::TestFleet();
  auto with = Sim(fleet.Of("mfp", 0).address, {0, 10}, "QMA0009301");
  auto without = Sim(fleet.Of("mfp", 1).address, {2}, "QMA0009302");
  WebDevices devices({with, without});
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  // The dialog gets pointers to these records and its findings are read from them afterwards, so
  // they are declared first and outlive it.
  ControlImportExportDevice records[] = {
      {u"k1", u"n1", with.address, u"QM", u"S1", true},
      {u"k2", u"n2", without.address, u"QM", u"S2", false},
      {u"k3", u"n3", fleet.silent_address, u"QM", u"S3", true},
  };
  CImportExportProgressDlg dialog;
  dialog.maxQueries = 2;
  for (auto& record : records) EXPECT_TRUE(dialog.AddDevice(&record));
  dialog.OnInitDialog();
  // Once the run has started, no further device is accepted.
  EXPECT_FALSE(dialog.AddDevice(&records[0]));
  EXPECT_EQ(dialog.text, winkit::GetCatalogString("MES000230000"));
  ASSERT_TRUE(ui.RunPostedUntil([&] { return dialog.Ended(); }, 30000));
  EXPECT_EQ(dialog.Result(), winkit::IDOK);
  // The second record, whose last field is false, is not queried and the third fails, yet both
  // count as progress and the result is still IDOK.
  EXPECT_EQ(dialog.progress_position, 3);
  EXPECT_EQ(records[0].capabilityState, kCapabilitiesRead);
  EXPECT_TRUE(records[0].Capability(0) && records[0].Capability(10));
  EXPECT_EQ(records[1].capabilityState, kCapabilitiesNotQueried);
  EXPECT_TRUE(devices.Requests(without.address).empty());
  EXPECT_EQ(records[2].capabilityState, kCapabilitiesFailed);
}

TEST(PasswordDialog, NotesByModeAndTheLimit) {
  for (bool import_mode : {false, true}) {
    CImportExportPasswordDlg dialog(import_mode);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.show_third_note, import_mode);
    dialog.edit = u"";
    EXPECT_TRUE(dialog.OnOk());
    EXPECT_EQ(dialog.GetPassword(), u"");
    // One character over the limit: 33 come in, the first 32 are kept, and the dialog still
    // accepts.
    dialog.edit = std::u16string(33, u'p');
    EXPECT_TRUE(dialog.OnOk());
    EXPECT_EQ(dialog.GetPassword(), std::u16string(32, u'p'));
  }
}

}  // namespace
}  // namespace fleetdesk
