// The button pane through the seams' fakes: a button sent at once after its confirmation (and
// not after a Cancel), a closing button's question, the mail test opened by a GUI type 67
// button aimed at 19 with 11 or 21, and any other target doing nothing; a re-read item's
// button hiding its pane while its page is read again.
#include <gtest/gtest.h>

#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_dialogs.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/button_pane.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/seam_slot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// Fills the seams with fakes for one device and one empty tree, so a press can be judged by the
// fakes' call logs. Button builds the leaf, Pane makes the pane for it, and Sends counts what
// reached the engine.
class ButtonPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    InitSettingTables();
    doc_.Fields().records.resize(1);
    doc_.Fields().deviceKeys = {std::u16string(39, u'A')};
    doc_.Fields().password = "secret";
  }
  // Leaves the new page in page_ for Pane to use. In Pane(Button(...)) the argument is evaluated
  // first, so page_ is set before Pane's body reads it.
  LeafTreeNode* Button(int32_t category, uint32_t id, int16_t gui, const std::u16string& text) {
    InterTreeNode* cat = root_.AddChildNode(category, u"c", 0);
    InterTreeNode* page = cat->AddChildNode(4, u"p", 0);
    page_ = page;
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui;
    return page->AddLeaf(type, text, {}, u"i", 0);
  }
  std::unique_ptr<CSettingItemDlg> Pane(LeafTreeNode* leaf) {
    std::unique_ptr<CSettingItemDlg> pane =
        panes_.MakePane(7, leaf, page_, u"0", PanePartners{});
    // No dialog is run in these tests, so the pane's initialisation is called by hand.
    pane->OnInitDialog();
    return pane;
  }
  size_t Sends() const {
    size_t sends = 0;
    // rfind with position 0 can match only at the start, which makes it a prefix test; each true
    // adds 1 to the count.
    for (const std::string& call : engine_.log.Calls()) sends += call.rfind("SendItemSettings", 0) == 0;
    return sends;
  }

  plat::TestInstallation install_;
  InterTreeNode root_{kRootCategory, -1, u"", 0};
  InterTreeNode* page_ = nullptr;
  EditorPanes panes_;
  fakes::FakeSettingsEngine engine_;
  fakes::FakeDocument doc_;
  fakes::FakeMainFrame frame_;
  fakes::FakeShellServices shell_;
  fakes::FakeFeatureDialogs dialogs_;
  // Members are destroyed in reverse order, so each ScopedSeam goes before the fake it refers to.
  // Keep the fakes declared above these lines.
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<ShellServices> use_shell_{shell_};
  ScopedSeam<FeatureDialogs> use_dialogs_{dialogs_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(ButtonPaneTest, SentAtOnceAfterItsConfirmation) {
  auto pane = Pane(Button(kDeviceCategory, 5300, 15, u"Print Test Page,1,Print,Print a test page now?"));
  auto* button = dynamic_cast<CSettingItemDlg_Button*>(pane.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->title, u"Print Test Page");
  EXPECT_EQ(button->state.buttonText, u"Print");
  EXPECT_TRUE(button->state.note.empty());
  // The answer is queued before the press because the question is asked and answered inside
  // OnButton.
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  button->OnButton();
  EXPECT_EQ(Sends(), 0u);
  EXPECT_EQ(ui_.Asked().back().text, u"Print a test page now?");
  ui_.AnswerMessageBox(winkit::IDOK);
  button->OnButton();
  EXPECT_EQ(Sends(), 1u);

  // Without a confirmation text: sent without a question.
  auto plain = Pane(Button(kDeviceCategory, 5301, 50, u"Clear Jobs,1,Clear"));
  // The logs run on through the test: one send is already counted, so the next press makes it 2,
  // and only boxes asked from this index on belong to it.
  const size_t asked = ui_.Asked().size();
  static_cast<CSettingItemDlg_Button*>(plain.get())->OnButton();
  EXPECT_EQ(Sends(), 2u);
  // A plain message box is tolerated; one that offers Cancel would be a confirmation.
  for (size_t i = asked; i < ui_.Asked().size(); ++i) EXPECT_FALSE(ui_.Asked()[i].flags & winkit::MB_OKCANCEL);
}

// A re-read item sent from its button has its page read again, and the pane hides as the
// panel lock's does.
TEST_F(ButtonPaneTest, ReReadItemHidesThePaneAfterItsSend) {
  // The id is taken from the table, so the test follows the table's contents. SetUp has to fill
  // the tables first, and the set must not be empty.
  const int32_t reread = *SettingTables().RereadDeviceItems.begin();
  auto pane = Pane(Button(kDeviceCategory, static_cast<uint32_t>(reread), 15, u"Reset Panel,1,Reset"));
  auto* button = static_cast<CSettingItemDlg_Button*>(pane.get());
  EXPECT_FALSE(button->state.hidden);
  engine_.itemResultStatus = 0;   // the device took it
  button->OnButton();
  EXPECT_EQ(Sends(), 1u);
  // The whole log is compared, so one page read and no other request to the main frame is
  // expected.
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"ReadPage"});
  EXPECT_TRUE(button->state.hidden);
}

TEST_F(ButtonPaneTest, ClosingButtonAsksBeforeTheDeviceRestarts) {
  const int32_t closing = *SettingTables().ClosingDeviceItems.begin();
  // The text has no confirmation field; the question expected below therefore comes from the
  // item's id being in ClosingDeviceItems.
  auto pane = Pane(Button(kDeviceCategory, static_cast<uint32_t>(closing), 15, u"Restart,1,Restart"));
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  static_cast<CSettingItemDlg_Button*>(pane.get())->OnButton();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100035"});
  EXPECT_EQ(Sends(), 0u);
}

TEST_F(ButtonPaneTest, MailTestButtonOpensTheDialogAndOtherTargetsDoNothing) {
  // This id is looked for in the logged RunMailTest call, which shows that the started device is
  // handed to the dialog.
  shell_.startedIds = {u"started-id"};
  auto mail = Pane(Button(kNetworkCategory, 470, 67, u"Test E-mail Send,-1,0,Test,19,11,470,472,(480-)"));
  static_cast<CSettingItemDlg_Button*>(mail.get())->OnButton();
  ASSERT_EQ(dialogs_.log.Calls().size(), 1u);
  EXPECT_NE(dialogs_.log.Calls()[0].find("RunMailTest"), std::string::npos);
  EXPECT_NE(dialogs_.log.Calls()[0].find("started-id"), std::string::npos);
  EXPECT_EQ(Sends(), 0u);
  // Differs from the first button in its target pair, 19 with 12 instead of 19 with 11.
  auto other = Pane(Button(kNetworkCategory, 471, 67, u"Open,-1,0,Open,19,12,470,472"));
  static_cast<CSettingItemDlg_Button*>(other.get())->OnButton();
  // Still the one call of the mail button, since both presses write to the same log.
  EXPECT_EQ(dialogs_.log.Calls().size(), 1u);
  EXPECT_EQ(Sends(), 0u);
  EXPECT_TRUE(ui_.Asked().empty());
}

}  // namespace
}  // namespace unitconf
