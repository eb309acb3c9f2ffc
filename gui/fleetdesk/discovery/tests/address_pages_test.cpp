// The IP broadcast and unicast pages with their input dialogs, and the size check of the
// unicast list.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fleetdesk/discovery/broadcast_page.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "settings_test_support.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
namespace fs = std::filesystem;

// Plays the person in the one-address dialog: types the four fields, presses OK.
winkit::ScriptedInteraction::ModalAnswer TypeAddress(std::array<std::u16string, 4> fields) {
  // The answer is stored now and runs later, when the page opens the dialog, so the fields are
  // captured by value. OnInitDialog comes first because it loads the preset into the fields;
  // typing before it would be overwritten. A refused OK comes back as IDCANCEL, so an address the
  // dialog will not take shows up as a missing list entry and not as a hang.
  return [fields](winkit::DialogController& d) {
    auto& dialog = static_cast<CInputIpAddr&>(d);
    dialog.OnInitDialog();
    dialog.address.fields = fields;
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  };
}

// Returns void because ASSERT_TRUE can only leave a void function. A text that does not parse
// fails the test and leaves the fields as they were; the caller carries on.
void SetFields(IpAddressFields* fields, const char* dotted) {
  uint32_t address = 0;
  ASSERT_TRUE(InetAddr(dotted, &address));
  fields->Set(address);
}

// Reads the first column as the person sees it, so a test can compare the visible list with what
// the page has stored.
std::vector<std::string> Texts(const winkit::ListState& list) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.items.size(); ++i) out.push_back(winkit::Narrow(list.Text(int(i), 0)));
  return out;
}

TEST_F(SettingsTest, BroadcastAddressesRefusedAddedEditedAndDeleted) {
  CDiscoverIpPage page(u"IP Broadcast", true);
  // One address is given twice and the order is wrong on purpose: activating the page drops the
  // duplicate and sorts the list.
  page.addresses = {"127.168.1.255", "127.16.255.255", "127.168.1.255"};
  page.OnSetActive();
  EXPECT_EQ(Texts(page.list), (std::vector<std::string>{"127.16.255.255", "127.168.1.255"}));

  ui_.AnswerModal("address-input", TypeAddress({u"255", u"255", u"255", u"255"}))
      .AnswerMessageBox(winkit::IDOK)
      .AnswerModal("address-input", TypeAddress({u"127", u"16", u"255", u"255"}))
      .AnswerMessageBox(winkit::IDOK)
      .AnswerModal("address-input", TypeAddress({u"127", u"0", u"0", u"255"}));
  page.OnAdd();
  page.OnAdd();
  page.OnAdd();
  // All-ones and a duplicate give the same message; the third add gives none.
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000050102", "PRO000050102"}));
  EXPECT_EQ(Texts(page.list), (std::vector<std::string>{"127.0.0.255", "127.16.255.255", "127.168.1.255"}));
  // The stored addresses must follow the list after each change, including its sorted order.
  EXPECT_EQ(page.addresses, Texts(page.list));

  // Editing an item to its own text changes nothing and says nothing; to another listed
  // address it is refused.
  page.list.Select(1);
  // This answer presses OK without typing, so the dialog returns the text of the selected item
  // itself. The duplicate check has to leave out the item being edited, or this edit would be
  // refused as well.
  ui_.AnswerModal("address-input", [](winkit::DialogController& d) {
       d.OnInitDialog();
       EXPECT_EQ(static_cast<CInputIpAddr&>(d).address.fields[0], u"127");
       return winkit::ClickOk(d);
     })
      .AnswerModal("address-input", TypeAddress({u"127", u"0", u"0", u"255"}))
      .AnswerMessageBox(winkit::IDOK);
  page.OnEdit();
  page.OnEdit();
  // The ids accumulate over the whole test: two from the adds and one from the second edit, none
  // from the first.
  EXPECT_EQ(ui_.MessageIds().size(), 3u);
  EXPECT_EQ(Texts(page.list), (std::vector<std::string>{"127.0.0.255", "127.16.255.255", "127.168.1.255"}));

  // The first and third items are selected together. Edit works on one item and must go grey,
  // while Delete takes them both.
  page.list.ClearSelection();
  page.list.Select(0);
  page.list.Select(2);
  page.OnSelectionChanged();
  EXPECT_FALSE(page.controls.Enabled(kPageEdit));
  EXPECT_TRUE(page.controls.Enabled(kPageDelete));
  ui_.AnswerMessageBox(winkit::IDYES);
  page.OnDelete();
  // Two separate rows are deleted at once. Removing row 0 moves row 2 to position 1, so a delete
  // that used the old positions in rising order would not leave the middle address alone.
  EXPECT_EQ(page.addresses, std::vector<std::string>{"127.16.255.255"});
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(SettingsTest, BroadcastPageWithoutSnmpV1) {
  CDiscoverIpPage page(u"IP Broadcast", false);
  page.OnSetActive();
  // The second constructor argument is false here, which turns off the all-ones choice, Add and
  // the list together.
  EXPECT_FALSE(page.controls.Enabled(kBroadcastAllOnes));
  EXPECT_FALSE(page.controls.Enabled(kPageAdd));
  EXPECT_FALSE(page.controls.Enabled(kBroadcastList));
}

TEST_F(SettingsTest, AddressDialogTakesWhatIsTyped) {
  struct Case {
    std::u16string preset;
    std::array<std::u16string, 4> typed;
    std::u16string result;
  };
  const Case cases[] = {
      {u"", {u"", u"", u"", u""}, u"0.0.0.0"},
      {u"", {u"127", u"", u"7", u""}, u"127.0.7.0"},
      {u"not an address", {u"", u"", u"", u""}, u"0.0.0.0"},
  };
  for (const Case& c : cases) {
    CInputIpAddr dialog(CInputIpAddr::kAgentAddress);
    std::u16string text = c.preset;
    ui_.AnswerModal("address-input", TypeAddress(c.typed));
    // The text is both input and output: it supplies the preset and receives the result on OK.
    ASSERT_EQ(dialog.EditAddress(&text), winkit::IDOK);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(dialog.controls.Text(kInputAddressLabel), winkit::GetCatalogString("MES000080202"));
  }
  // A preset the parser cannot read shows as the all-ones address.
  CInputIpAddr dialog(CInputIpAddr::kBroadcastAddress);
  std::u16string text = u"x.y";
  ui_.AnswerModal("address-input", [](winkit::DialogController& d) {
    d.OnInitDialog();
    EXPECT_EQ(static_cast<CInputIpAddr&>(d).address.fields[3], u"255");
    return winkit::IDCANCEL;
  });
  EXPECT_EQ(dialog.EditAddress(&text), winkit::IDCANCEL);
  // Cancel leaves the caller's text untouched, even though the dialog showed 255 in place of the
  // unreadable preset.
  EXPECT_EQ(text, u"x.y");
  EXPECT_EQ(dialog.controls.Text(0), winkit::GetCatalogString("MES000051000"));
}

TEST_F(SettingsTest, UnicastDialogRangesInAddressOrder) {
  CInputUnicast dialog;
  UnicastInputBuffer buffer;
  ui_.AnswerModal("unicast-input", [this](winkit::DialogController& d) {
    auto& u = static_cast<CInputUnicast&>(d);
    u.OnInitDialog();
    EXPECT_TRUE(u.controls.Enabled(kUnicastChoiceFile));
    // Putting the focus in a range field selects the range choice, so the test does not set the
    // choice itself.
    u.OnFocus(kUnicastRangeEnd);
    SetFields(&u.range_start, "127.0.0.9");
    SetFields(&u.range_end, "127.0.0.1");
    ui_.AnswerMessageBox(winkit::IDOK);
    EXPECT_FALSE(u.OnOk());
    SetFields(&u.range_end, "127.0.1.1");
    SetFields(&u.range_start, "127.0.0.200");
    return u.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ASSERT_EQ(dialog.EditRange(&buffer), winkit::IDOK);
  EXPECT_EQ(buffer.text, u"127.0.0.200-127.0.1.1");
  EXPECT_EQ(buffer.load_file, 0);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000180003"});

  // An existing entry opens as its range and can no longer become a file.
  buffer.text = u"127.0.0.200-127.0.1.1";
  ui_.AnswerModal("unicast-input", [](winkit::DialogController& d) {
    auto& u = static_cast<CInputUnicast&>(d);
    u.OnInitDialog();
    EXPECT_EQ(u.choice, CInputUnicast::kRange);
    EXPECT_EQ(u.range_start.fields[3], u"200");
    EXPECT_FALSE(u.controls.Enabled(kUnicastChoiceFile));
    EXPECT_FALSE(u.controls.Enabled(kUnicastBrowse));
    // With the file choice disabled, focus in the path field must not switch to it; focus in the
    // single field still switches, and the range is then replaced by one address.
    u.OnFocus(kUnicastPath);
    EXPECT_EQ(u.choice, CInputUnicast::kRange);
    u.OnFocus(kUnicastSingle);
    SetFields(&u.single, "127.0.0.5");
    return u.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ASSERT_EQ(dialog.EditRange(&buffer), winkit::IDOK);
  EXPECT_EQ(buffer.text, u"127.0.0.5");
}

// Gives each test its own temporary folder, so whatever the size check of the list leaves behind
// can be counted.
class UnicastPageTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    temp_ = InstallPath("temp");
    fs::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process and would otherwise reach the tests that run after
    // this one.
    unsetenv("TMPDIR");
    SettingsTest::TearDown();
  }
  // Adds through the dialog: a range, or a file.
  void AddRange(const char* first, const char* last, std::vector<int> answers = {}) {
    ui_.AnswerModal("unicast-input", [first, last](winkit::DialogController& d) {
      auto& u = static_cast<CInputUnicast&>(d);
      u.OnInitDialog();
      u.choice = CInputUnicast::kRange;
      SetFields(&u.range_start, first);
      SetFields(&u.range_end, last);
      return u.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
    // These answers are queued after the dialog's, because the page asks about the size or a
    // duplicate once the dialog has closed.
    for (int answer : answers) ui_.AnswerMessageBox(answer);
    page.OnAdd();
  }
  std::string temp_;
  CDiscoverUnicastPage page{u"IP Unicast", true};
};

TEST_F(UnicastPageTest, LargeListsAskAndHugeOnesAreUndone) {
  page.entries = {"127.0.0.1"};
  page.OnSetActive();
  AddRange("127.0.1.0", "127.0.1.199");                // 201 addresses: no question
  AddRange("127.0.2.0", "127.0.2.99", {winkit::IDCANCEL});   // 301: asked, declined, undone
  EXPECT_EQ(page.entries, (std::vector<std::string>{"127.0.0.1", "127.0.1.0-127.0.1.199"}));
  // The total is 1 + 200 + 99 = 300 and the question still comes, while 201 passed without one.
  AddRange("127.0.2.0", "127.0.2.98", {winkit::IDOK});       // 300: asked, kept
  EXPECT_EQ(page.entries.size(), 3u);
  // 156 * 256 + 64 = 40,000 addresses in one entry: the size goes by addresses, not by entries.
  // The single answer closes a refusal, so IDOK does not keep the entry.
  AddRange("127.1.0.0", "127.1.156.63", {winkit::IDOK});     // 40,000 more: refused, undone
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000030009", "MES000030009", "MES000030010"}));
  EXPECT_EQ(page.entries, (std::vector<std::string>{"127.0.0.1", "127.0.1.0-127.0.1.199", "127.0.2.0-127.0.2.98"}));
  EXPECT_EQ(Texts(page.list), page.entries);
  EXPECT_TRUE(fs::is_empty(temp_)) << "the size check leaves no file behind";
}

TEST_F(UnicastPageTest, SizeCheckNeverWritesThroughAPreparedName) {
  // The fixed name of the older design, prepared by someone else as a link to their file.
  const std::string victim = InstallPath("victim.txt");
  std::ofstream(victim) << "unchanged\n";
  // Opening one of these names for writing would follow the link and overwrite the target, which
  // the content check below would show.
  for (const char* name : {"UNI0001.TMP", "UNI1.tmp", "UNICAST1.tmp"}) fs::create_symlink(victim, temp_ + "/" + name);
  page.OnSetActive();
  AddRange("127.0.0.1", "127.0.0.3");
  EXPECT_EQ(page.entries, std::vector<std::string>{"127.0.0.1-127.0.0.3"});
  EXPECT_EQ(FileBytes(victim), "unchanged\n");
  // The three entries are the links themselves; the size check has added nothing that stays.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_), fs::directory_iterator()), 3);
}

TEST_F(UnicastPageTest, EntriesFromAFileSkipWhatIsListed) {
  const std::string file = InstallPath("addresses.txt");
  std::ofstream(file) << "127.0.0.1,127.0.0.7\n127.0.0.20-127.0.0.21\n";
  page.entries = {"127.0.0.7"};
  page.OnSetActive();
  ui_.AnswerModal("unicast-input", [](winkit::DialogController& d) {
       auto& u = static_cast<CInputUnicast&>(d);
       u.OnInitDialog();
       u.OnBrowse();
       EXPECT_EQ(u.choice, CInputUnicast::kFile);
       return u.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
     })
      .AnswerFile(file);
  page.OnAdd();
  EXPECT_EQ(page.entries, (std::vector<std::string>{"127.0.0.1", "127.0.0.7", "127.0.0.20-127.0.0.21"}));
  EXPECT_TRUE(ui_.MessageIds().empty());
  // The entry dialog is asked first and the file dialog second, from inside OnBrowse, so index 1
  // holds the filter.
  ASSERT_EQ(ui_.Asked().size(), 2u);
  EXPECT_EQ(winkit::Narrow(ui_.Asked()[1].file.filter),
            winkit::Narrow(winkit::GetCatalogString("MES000051607")) + " (*.txt)|*.txt||");

  // Typing an entry that is listed is refused; editing one to another listed entry too.
  AddRange("127.0.0.20", "127.0.0.21", {winkit::IDOK});
  page.list.Select(0);
  ui_.AnswerModal("unicast-input", [](winkit::DialogController& d) {
    auto& u = static_cast<CInputUnicast&>(d);
    u.OnInitDialog();
    SetFields(&u.single, "127.0.0.7");
    return u.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerMessageBox(winkit::IDOK);
  page.OnEdit();
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000050102", "PRO000050102"}));
  EXPECT_EQ(page.entries.size(), 3u);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

}  // namespace
}  // namespace discovery_test
