// The guard dialogs as controllers over pages of the catalog's guard items: the automatic
// counter reset, the PC user permission with its card numbers, the counter report and CSV
// (with their files and the opener), the first and second generations, and the pane that
// opens them with its immediate counter reset.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "guard_page.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testsupport/product_installation.h"
#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/counter_report.h"
#include "unitconf/dialogs/network_feature_dialogs.h"
#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/pc_user_permission_dlg.h"
#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/fakes/fake_dialogs.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/feature_dialog_panes.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "unitconf/shell/show_resource_dlg.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using namespace std::chrono_literals;
using testing_guard::GuardPage;
using testing_guard::Play;

// Shared base of the dialog tests. Members are destroyed in reverse order, so use_ui_ goes before
// the ui_ it refers to. oneDevice_ and oneId_ describe a single device, the case in which the
// second-generation dialog shows its counter columns and reports.
class GuardDialogsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no dialog runs without an
  // installation.
  void SetUp() override { ASSERT_TRUE(install_.ok()); }

  testsupport::ProductInstallation install_;
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
  std::vector<DeviceRecord> oneDevice_ = std::vector<DeviceRecord>(1);
  std::vector<std::u16string> oneId_ = {u"device-1"};
};

// ---- automatic counter reset ----

class AutoCounterResetTest : public GuardDialogsTest {
 protected:
  void SetUp() override {
    GuardDialogsTest::SetUp();
    page_ = std::make_unique<GuardPage>(26, std::vector<uint32_t>{5245, 5246, 5247, 5248});
    page_->Put(5245, u"0", u"3");
    page_->Put(5247, u"0", u"2");
    page_->Put(5248, u"0", u"15");
    // Two hex digits for the hour and two for the minute: 0d is 13 and 2d is 45, so the stored
    // time is 13:45.
    page_->Put(5246, u"0", u"0d2d");
  }
  // Builds a new dialog over the same items on each call, so what one dialog writes is what the
  // next one opens with. The arguments are frequency, weekday, day and time, which is not the
  // numeric order of the ids.
  CSettingDlg_AutoCounterReset Dialog() {
    return CSettingDlg_AutoCounterReset(page_->Item(5245), page_->Item(5247), page_->Item(5248), page_->Item(5246));
  }
  std::unique_ptr<GuardPage> page_;
};

TEST_F(AutoCounterResetTest, TimesAreHexHourAndMinute) {
  auto dialog = Dialog();
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.state.hour, 13);
  EXPECT_EQ(dialog.state.minute, 45);
  EXPECT_EQ(dialog.state.frequency, kResetWeekly);
  // The stored weekday counts from 1 and the list index from 0, so the stored "2" opens as index
  // 1.
  EXPECT_EQ(dialog.state.weekday, 1);
  EXPECT_TRUE(dialog.state.weekdayEnabled);
  EXPECT_FALSE(dialog.state.dayEnabled);
  // Both parts are padded to two lowercase hex digits: 23 is 0x17 and 59 is 0x3b, giving "173b",
  // while 9:05 gives "0905" because digits below ten look the same in both bases.
  const struct { int hour, minute; const char16_t* text; } cases[] = {{9, 5, u"0905"}, {23, 59, u"173b"}, {0, 0, u"0000"}};
  for (const auto& c : cases) {
    auto d = Dialog();
    EXPECT_EQ(Play(d, [&] { d.state.hour = c.hour; d.state.minute = c.minute; }), winkit::IDOK);
    EXPECT_EQ(page_->Set(5246, u"0"), c.text) << c.hour << ":" << c.minute;
  }
}

TEST_F(AutoCounterResetTest, FrequencyOutsideItsRangeOpensAsNoneAndWritesOne) {
  // One value below the range and one above it. Both open as "none" with the time fields disabled,
  // and OK then stores "1" and marks the item, although the user touched nothing.
  for (const char16_t* stored : {u"0", u"7"}) {
    page_->Put(5245, u"0", stored);
    auto dialog = Dialog();
    EXPECT_EQ(Play(dialog, [&] { EXPECT_EQ(dialog.state.frequency, kResetNone); EXPECT_FALSE(dialog.state.timeEnabled); }),
              winkit::IDOK);
    EXPECT_EQ(page_->Set(5245, u"0"), u"1");
    EXPECT_EQ(page_->Item(5245)->changed, 1);
  }
}

TEST_F(AutoCounterResetTest, TheDayMustBeValidWhateverTheFrequency) {
  auto dialog = Dialog();
  dialog.OnInitDialog();
  // Weekly disables the day field, yet OnOk still checks its text. "32" is refused with one
  // message and the item keeps "15"; "31" passes and is stored even though the field is disabled.
  dialog.OnFrequency(kResetWeekly);
  EXPECT_FALSE(dialog.state.dayEnabled);
  dialog.state.day = u"32";
  EXPECT_FALSE(dialog.OnOk());
  ASSERT_EQ(ui_.Asked().size(), 1u);
  EXPECT_EQ(page_->Set(5248, u"0"), u"15");
  dialog.state.day = u"31";
  EXPECT_TRUE(dialog.OnOk());
  EXPECT_EQ(page_->Set(5248, u"0"), u"31");
}

TEST_F(AutoCounterResetTest, AnUnchangedValueNeverMarksTheItem) {
  // OK without an edit must leave all four change marks at 0. This also covers the time, which is
  // split into hour and minute on opening and put together again on OK.
  auto dialog = Dialog();
  EXPECT_EQ(Play(dialog), winkit::IDOK);
  for (uint32_t id : {5245u, 5246u, 5247u, 5248u}) EXPECT_EQ(page_->Item(id)->changed, 0) << id;
}

// ---- PC user permission ----

TEST(CardNumberRule, SixtyFourBitsAndTwentyDigits) {
  // The limit itself has 20 digits, so length alone does not decide. The 20-digit value with a
  // leading zero is below 2^64 and passes, and an empty number is valid because an entry may have
  // no card. A letter or a sign fails.
  const struct { const char16_t* digits; bool valid; } cases[] = {
      {u"18446744073709551615", true},   // 2^64 - 1
      {u"18446744073709551616", false},  // the next
      {u"20000000000000000000", false},  // 20 digits starting with 2
      {u"09999999999999999999", true},
      {u"123456789", true},
      {u"", true},
      {u"12a4", false},
      {u"-1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidCardNumber(c.digits), c.valid) << plat::FromUtf16(c.digits);
}

class PcPermissionTest : public GuardDialogsTest {
 protected:
  void SetUp() override {
    GuardDialogsTest::SetUp();
    page_ = testing_guard::SecondGenerationPage(3);
    page_->Put(5239, u"0", u"1");
    page_->Put(199, u"0", u"0");
    page_->Put(5240, u"0", u"3");
    // Entry 1 is complete: login name, ID 2 and card 1234. Entries 2 and 3 have neither name nor
    // card but still hold ID "1", the value that a cleared entry is given, so the ID alone does
    // not show that an entry is in use.
    for (int e = 1; e <= 3; ++e) {
      page_->Put(5241, RowKey(e), RowKey(e));
      page_->Put(5242, RowKey(e), e == 1 ? u"jdoe" : u"");
      page_->Put(5243, RowKey(e), e == 1 ? u"2" : u"1");
      page_->Put(200, RowKey(e), e == 1 ? u"1234" : u"");
    }
  }
  // The items are matched to the fields of the struct by position. They are all leaves of the same
  // type, so the compiler would not notice two of them swapped.
  PcPermissionItems Items() {
    return {page_->Item(5239), page_->Item(199), page_->Item(5240), page_->Item(5241), page_->Item(5242),
            page_->Item(5243), page_->Item(200), page_->Item(5222), page_->Item(5221)};
  }
  std::unique_ptr<GuardPage> page_;
};

TEST_F(PcPermissionTest, OpensWithTheIdChoicesAndEditsAnEntry) {
  CSettingDlg_PcUserPermission dialog(Items());
  // The answer must be registered before Play, because OnEdit opens the entry dialog while Play is
  // running. The handler acts as the user, and its cast is unchecked: the dialog name has to
  // belong to this controller type.
  ui_.AnswerModal("unitconf-pc-user-permission-entry", [](winkit::DialogController& d) {
    auto& entry = static_cast<CSettingDlg_PcUserPermission2&>(d);
    entry.OnInitDialog();
    EXPECT_EQ(entry.state.selectedChoice, -1);   // ID 0 for an entry without login name
    EXPECT_TRUE(entry.state.cardEnabled);
    entry.state.loginName = u"kim";
    entry.state.cardNumber = u"18446744073709551615";
    entry.state.selectedChoice = 3;
    return entry.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(Play(dialog, [&] {
              // The first choice is blank, so the choice index equals the user number: index 3 is
              // "3:carol" and is stored as "3", and the stored "2" is shown as "2:bob".
              EXPECT_EQ(dialog.IdChoices(), (std::vector<std::u16string>{u"", u"1:alice", u"2:bob", u"3:carol"}));
              ASSERT_EQ(dialog.state.rows.size(), 3u);
              EXPECT_EQ(dialog.state.rows[0].idText, u"2:bob");
              EXPECT_EQ(dialog.state.rows[0].cardNumber, u"1234");
              EXPECT_TRUE(dialog.state.restrictionOn_);
              // Row index 1 is the entry with key "2", the key under which the stored values are
              // checked below.
              dialog.state.selected = 1;
              dialog.OnEdit();
            }),
            winkit::IDOK);
  EXPECT_EQ(page_->Set(5242, u"2"), u"kim");
  EXPECT_EQ(page_->Set(5243, u"2"), u"3");
  EXPECT_EQ(page_->Set(200, u"2"), u"18446744073709551615");
  EXPECT_EQ(page_->Item(5243)->changedFlags[u"2"], 1);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// Emptying the login name, the card and the ID of a used entry is allowed. The ID item then gets
// "1" rather than an empty value, and that write leaves no change mark, while the cleared login
// name does get one.
TEST_F(PcPermissionTest, AClearedEntryGetsIdOneWithoutAMark) {
  CSettingDlg_PcUserPermission dialog(Items());
  ui_.AnswerModal("unitconf-pc-user-permission-entry", [](winkit::DialogController& d) {
    auto& entry = static_cast<CSettingDlg_PcUserPermission2&>(d);
    entry.OnInitDialog();
    EXPECT_EQ(entry.state.selectedChoice, 2);
    entry.state.loginName.clear();
    entry.state.cardNumber.clear();
    entry.state.selectedChoice = 0;
    return entry.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(Play(dialog, [&] { dialog.state.selected = 0; dialog.OnEdit(); }), winkit::IDOK);
  EXPECT_EQ(page_->Set(5242, u"1"), u"");
  EXPECT_EQ(page_->Set(5243, u"1"), u"1");
  // count is used because operator[] would insert the missing key and so could not show that no
  // mark was ever made.
  EXPECT_EQ(page_->Item(5243)->changedFlags.count(u"1"), 0u);
  EXPECT_EQ(page_->Item(5242)->changedFlags[u"1"], 1);
}

TEST_F(PcPermissionTest, AnEntryWithoutIdOrWithABadCardIsRefused) {
  const struct { const char16_t* login; const char16_t* card; int choice; } cases[] = {
      {u"kim", u"", 0},                         // no ID chosen
      {u"", u"", 2},                            // no login name
      {u"kim", u"18446744073709551616", 1},    // beyond 64 bits
      {u"kim", u"20000000000000000000", 1},    // 20 digits starting with 2
  };
  // Each case uses a fresh entry dialog without any items behind it, since the rules need just the
  // choices and the card switch. Every refusal shows the same message, so the four cases must
  // leave exactly four of them.
  for (const auto& c : cases) {
    CSettingDlg_PcUserPermission2 entry;
    entry.idChoices = {u"", u"1:alice", u"2:bob"};
    entry.cardAuthAvailable = true;
    entry.OnInitDialog();
    entry.state.loginName = c.login;
    entry.state.cardNumber = c.card;
    entry.state.selectedChoice = c.choice;
    EXPECT_FALSE(entry.OnOk()) << plat::FromUtf16(c.login) << " " << plat::FromUtf16(c.card);
  }
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>(4, "PRO000050100"));
}

TEST_F(PcPermissionTest, WithoutCardItemsTheCardSwitchIsOffAndNothingIsWrittenToThem) {
  page_->Remove(200);
  auto items = Items();
  // The null pointer is what tells the dialog that there is no card item. It is set by hand so
  // that the test does not depend on what Item gives for a removed id.
  items.cardNumber = nullptr;
  CSettingDlg_PcUserPermission dialog(items);
  EXPECT_EQ(Play(dialog, [&] {
              EXPECT_FALSE(dialog.state.cardSwitchEnabled);
              EXPECT_FALSE(dialog.state.cardAuthOn);
              EXPECT_EQ(dialog.state.rows[0].cardNumber, u"");
              // Turns the switch on in the state although it is disabled. OK must ignore this:
              // item 199 keeps "0" and gets no mark for the key.
              dialog.state.cardAuthOn = true;
            }),
            winkit::IDOK);
  EXPECT_EQ(page_->Item(199)->changedFlags.count(u"0"), 0u);
  EXPECT_EQ(page_->Set(199, u"0"), u"0");
}

// ---- counter report and CSV ----

class CounterReportTest : public GuardDialogsTest {
 protected:
  void SetUp() override {
    GuardDialogsTest::SetUp();
    documents_ = install_.UserFolder() + "documents";
    std::filesystem::create_directories(documents_);
    // The two variables redirect the documents folder and the program that opens finished files,
    // so nothing outside the test installation is written or started. They belong to the whole
    // process, which is why TearDown removes them again.
    setenv("PELORIN_DOCUMENTS_DIR", documents_.c_str(), 1);
    opened_ = install_.UserFolder() + "opened.txt";
    const std::string opener = install_.UserFolder() + "opener.sh";
    // The opener is a small script that appends its first argument to opened.txt. A test can then
    // read which path was opened, and the script needs its execute permission set before it can be
    // started.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened_ << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("PELORIN_OPENER", opener.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PELORIN_OPENER");
    unsetenv("PELORIN_DOCUMENTS_DIR");
  }
  // What the opener was given, after waiting for it a little.
  std::string Opened(bool expect_one) {
    std::string line;
    // The opener runs on its own, so its output is polled every 50 ms. The wait is at most 100
    // rounds, about 5 seconds, when a file is expected. When none is expected, 10 rounds, about
    // half a second, must pass without a line.
    for (int i = 0; i < (expect_one ? 100 : 10) && line.empty(); ++i) {
      std::this_thread::sleep_for(50ms);
      // The file is opened anew in each round, because it may not exist yet and a stream that
      // failed once would not recover.
      std::ifstream in(opened_);
      std::getline(in, line);
    }
    return line;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string documents_;
  std::string opened_;
};

TEST_F(CounterReportTest, ReportOfAColourDeviceEscapesDeviceTexts) {
  auto page = testing_guard::SecondGenerationPage(2);
  // The user name holds all five characters that need escaping in HTML. The checks below want the
  // escaped form present and the raw tag absent from the whole report.
  page->Put(5222, u"2", u"<script>\"x\"&'");
  ASSERT_TRUE(WriteCounterReport(SecondGenerationCounters(page->page.get()), u"0"));
  const std::string report = Read(documents_ + "/count.html");
  EXPECT_NE(report.find("charset=Windows-1252'>"), std::string::npos);
  // A colour device has three columns per counter group: total, black and white, and colour.
  // Without colour the group has one.
  EXPECT_NE(report.find("<TH colspan=\"3\""), std::string::npos);
  EXPECT_EQ(report.find("<script>"), std::string::npos);
  EXPECT_NE(report.find("&lt;script&gt;&quot;x&quot;&amp;&#39;"), std::string::npos);
  // The public row: sum 160, 120 and 40, last record 130, 100 and 30.
  EXPECT_NE(report.find("<td bgcolor=\"#ffffff\">160</td>\n\t\t<td bgcolor=\"#ffffff\">120</td>\n"
                        "\t\t<td bgcolor=\"#ffffff\">40</td>\n\t\t<td bgcolor=\"#ffffff\">130</td>"),
            std::string::npos);
  EXPECT_EQ(Opened(true), documents_ + "/count.html");
}

TEST_F(CounterReportTest, WithoutColourOneColumnPerGroupAndEmptyNamesAsSpaces) {
  // The language setting in the registry chooses the character set of the report: "chi" gives
  // GB2312, where the test above got Windows-1252.
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Localization", "chi"), plat::kRegOk);
  auto page = testing_guard::SecondGenerationPage(4, false);
  const std::u16string report = CounterReportText(SecondGenerationCounters(page->page.get()), u"0", ReportCharset());
  // Code page 65001 is UTF-8, so the searches below run on UTF-8 text whatever character set the
  // report names.
  const std::string text = plat::FromUtf16(report, 65001);
  EXPECT_NE(text.find("charset=GB2312'>"), std::string::npos);
  EXPECT_NE(text.find("<TH colspan=\"1\""), std::string::npos);
  EXPECT_EQ(text.find("<TH colspan=\"3\""), std::string::npos);
  // User 4 has no name, and its cell holds a non-breaking space instead of staying empty. One
  // number per group follows: 40 for the sum and 20 for the last record.
  EXPECT_NE(text.find("<td bgcolor=\"#ffffff\">4</td>\n\t\t<td bgcolor=\"#ffffff\">&nbsp;</td>\n"
                      "\t\t<td bgcolor=\"#ffffff\">40</td>\n\t\t<td bgcolor=\"#ffffff\">20</td>\n\t</tr>"),
            std::string::npos);
  // The checks since the value was set are all EXPECTs, which do not leave the test, so this line
  // is reached even when one fails and the setting does not leak into later tests.
  plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Localization");
}

TEST_F(CounterReportTest, CsvLinesHoldEightQuotedFields) {
  auto colour = testing_guard::SecondGenerationPage(1);
  // A name with quotes, a comma and an apostrophe. In the CSV the quotes are doubled and the field
  // is quoted as a whole, so the comma does not split it; the apostrophe stays as it is.
  colour->Put(5222, u"1", u"say \"hi\", o'k");
  const std::string path = documents_ + "/user_guard.csv";
  ui_.AnswerFile(path);
  ASSERT_TRUE(ExportCounterCsv(SecondGenerationCounters(colour->page.get()), u"0"));
  const std::string csv = Read(path);
  std::istringstream lines(csv);
  std::string header, public_line, row;
  std::getline(lines, header);
  std::getline(lines, public_line);
  std::getline(lines, row);
  EXPECT_EQ(csv.find('\r'), std::string::npos);
  // The fields are number, name, then total, black and white and colour for the sum and again for
  // the last record. The public line has no number. Its totals add up: 120 + 40 = 160 and 100 + 30
  // = 130.
  EXPECT_EQ(public_line, "\"\",\"" + plat::FromUtf16(GetCatalogString("MES000080158")) + "\",\"160\",\"120\",\"40\",\"130\",\"100\",\"30\"");
  EXPECT_EQ(row, "\"1\",\"say \"\"hi\"\", o'k\",\"11\",\"10\",\"1\",\"5\",\"5\",\"0\"");
  EXPECT_EQ(Opened(true), path);

  auto mono = testing_guard::SecondGenerationPage(1, false);
  const std::string text = plat::FromUtf16(CounterCsvText(SecondGenerationCounters(mono->page.get()), u"0"));
  // Without colour the two totals follow the name directly, and four empty fields pad the line so
  // that it still has eight.
  EXPECT_NE(text.find("\"1\",\"alice\",\"10\",\"5\",\"\",\"\",\"\",\"\"\n"), std::string::npos);
}

TEST_F(CounterReportTest, ThirdGenerationRowsAreTheEntriesWithTheirOwnCaption) {
  // Either of two items can hold the number of entries. The page has one of them at a time, and
  // both must lead to the same report and CSV.
  for (const uint32_t count_item : {297u, 337u}) {
    GuardPage page(23, {count_item, 282, 5229, 5230, 5231, 5232, 287, 288, 294, 295});
    page.Put(count_item, u"0", u"1");
    page.Put(282, u"1", u"a&b");
    for (uint32_t id : {5229u, 5230u, 5231u, 5232u}) page.Put(id, u"0", u"1");
    // The items hold no totals for an entry, so the totals must be added up: 7 + 2 = 9 for the sum
    // and 3 + 1 = 4 for the last record. The CSV line therefore ends in 9, 7, 2, 4, 3, 1.
    for (auto [id, value] : std::vector<std::pair<uint32_t, const char16_t*>>{{287, u"7"}, {288, u"2"}, {294, u"3"}, {295, u"1"}}) {
      page.Put(id, u"1", value);
    }
    const CounterItems items = ThirdGenerationCounters(page.page.get());
    const std::string report = plat::FromUtf16(CounterReportText(items, u"0", "Windows-1252"), 65001);
    EXPECT_NE(report.find(plat::FromUtf16(GetCatalogString("DEV051300001"))), std::string::npos) << count_item;
    EXPECT_NE(report.find("<td bgcolor=\"#ffffff\">1</td>\n\t\t<td bgcolor=\"#ffffff\">a&amp;b</td>\n"
                          "\t\t<td bgcolor=\"#ffffff\">9</td>\n\t\t<td bgcolor=\"#ffffff\">7</td>\n"
                          "\t\t<td bgcolor=\"#ffffff\">2</td>\n\t\t<td bgcolor=\"#ffffff\">4</td>"),
              std::string::npos) << count_item;
    // The ampersand in the name stays plain here, while the HTML report above needs it escaped.
    EXPECT_NE(plat::FromUtf16(CounterCsvText(items, u"0")).find("\"1\",\"a&b\",\"9\",\"7\",\"2\",\"4\",\"3\",\"1\"\n"),
              std::string::npos) << count_item;
  }
}

TEST_F(CounterReportTest, AFailedCsvWriteOpensNothing) {
  auto page = testing_guard::SecondGenerationPage(1);
  // An older export lies in the documents folder. The empty result of Opened shows that it is not
  // opened in place of the file that could not be written.
  const std::string old_file = documents_ + "/old.csv";
  std::ofstream(old_file) << "older export\n";
  // The folder does not exist, so the file cannot be created. The export must report this with its
  // own message, return false and start no opener.
  ui_.AnswerFile(documents_ + "/missing-folder/user_guard.csv");
  EXPECT_FALSE(ExportCounterCsv(SecondGenerationCounters(page->page.get()), u"0"));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050103"});
  EXPECT_EQ(Opened(false), "");
  ui_.AnswerFile("");
  EXPECT_FALSE(ExportCounterCsv(SecondGenerationCounters(page->page.get()), u"0"));
  EXPECT_EQ(Opened(false), "");
}

// ---- second generation ----

class GuardV2Test : public GuardDialogsTest {
 protected:
  CSettingDlg_UserFuncGuard_v2 Dialog(GuardPage& page, const std::vector<DeviceRecord>& records,
                                      const std::vector<std::u16string>& ids) {
    // Item 5218 is the one the lock switch writes to; the dialog finds its other items through the
    // page.
    return CSettingDlg_UserFuncGuard_v2(page.Item(5218), page.page.get(), u"0", records, ids);
  }
};

TEST_F(GuardV2Test, OpensTheListWithMasksUnsupportedCellsAndCounters) {
  auto page = testing_guard::SecondGenerationPage(4);
  auto dialog = Dialog(*page, oneDevice_, oneId_);
  dialog.OnInitDialog();
  const GuardV2State& s = dialog.state;
  ASSERT_EQ(s.rows.size(), 4u);
  // With one device, three counter columns follow the other 17; the test with two devices expects
  // just the 17.
  ASSERT_EQ(s.columns.size(), 20u);
  EXPECT_EQ(s.rows[0][1], u"alice");
  EXPECT_EQ(s.rows[0][2], u"xxxx");
  EXPECT_EQ(s.rows[3][2], u"");
  // The table shows a fixed mask for any PIN and an empty cell where there is none. The real PINs
  // are kept apart in Pins, so a mask is never taken for a value.
  EXPECT_EQ(dialog.Pins()[0], u"1111");
  // The function table maps the position of a checkbox to a column of the list. The position is
  // not the function number in the item keys: position 0 is function 11.
  EXPECT_EQ(s.rows[0][kGuardV2FunctionTable[0].column], u"Permit");   // Print: function 11
  EXPECT_EQ(s.rows[0][kGuardV2FunctionTable[2].column], u"Permit");   // USB direct print: 9
  EXPECT_EQ(s.rows[0][kGuardV2FunctionTable[5].column], u"Permit");   // FAX send: 3
  // Row index 1 is the second user, with 20 black and white pages and 2 in colour, so a total of
  // 22.
  EXPECT_EQ(s.rows[1][kV2TotalColumn], u"22");
  EXPECT_EQ(s.rows[1][kV2MonoColumn], u"20");
  EXPECT_EQ(s.rows[1][kV2ColorColumn], u"2");
  EXPECT_EQ(s.counters.total, u"160");
  EXPECT_TRUE(s.counters.shown);
  EXPECT_TRUE(s.counters.colourShown);
  EXPECT_TRUE(s.csvEnabled);
  EXPECT_TRUE(s.reportEnabled);
  EXPECT_TRUE(s.lockShown);
  // No row is selected after opening, so there is nothing to edit yet.
  EXPECT_FALSE(s.editEnabled);
  EXPECT_EQ(s.functions[0].label, u"Print");
  EXPECT_TRUE(s.functions[0].enabled);
}

TEST_F(GuardV2Test, TwoDevicesHaveNoCounterColumnsAndNoReports) {
  auto page = testing_guard::SecondGenerationPage(2);
  std::vector<DeviceRecord> two(2);
  std::vector<std::u16string> ids = {u"a", u"b"};
  auto dialog = Dialog(*page, two, ids);
  dialog.OnInitDialog();
  // Counters belong to a single device. With two selected, the three counter columns go, and with
  // them the counter box, the CSV export and the report.
  EXPECT_EQ(dialog.state.columns.size(), 17u);
  EXPECT_FALSE(dialog.state.csvEnabled);
  EXPECT_FALSE(dialog.state.reportEnabled);
  EXPECT_FALSE(dialog.state.counters.shown);
}

TEST_F(GuardV2Test, AnEditedUserReachesTheItemsOnlyThroughOk) {
  auto page = testing_guard::SecondGenerationPage(5);
  // The same edit is played twice: first in a dialog that is cancelled, then in one that ends with
  // OK. Comparing the items after each shows that the list is a working copy until OK.
  auto edit_row_four = [](winkit::DialogController& d) {
    auto& user = static_cast<CSettingDlg_UserFuncGuard2_v2&>(d);
    user.OnInitDialog();
    EXPECT_EQ(user.state.pinConfirm, u"");
    // The double negative means that the first function is expected to be checked, which is what a
    // user without a name starts with.
    EXPECT_FALSE(user.state.functions[0].checked == false);
    user.state.name = u"dave";
    user.state.pin = user.state.pinConfirm = u"4444";
    user.state.functions[3].checked = false;   // copy: function 10
    user.state.limitOn = true;
    user.state.limit = u"250";
    return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  };
  {
    ui_.AnswerModal("unitconf-user-func-guard-v2-user", edit_row_four);
    auto dialog = Dialog(*page, oneDevice_, oneId_);
    dialog.OnInitDialog();
    // Row index 3 is user 4, whose values have the key "4" and whose functions have keys such as
    // "4.10".
    dialog.OnSelect(3);
    dialog.OnEdit();
    EXPECT_EQ(dialog.state.rows[3][1], u"dave");
    EXPECT_EQ(dialog.state.rows[3][2], u"xxxx");
    EXPECT_EQ(page->Set(5222, u"4"), u"");   // Cancel leaves the items
    dialog.OnCancel();
  }
  ui_.AnswerModal("unitconf-user-func-guard-v2-user", edit_row_four);
  auto dialog = Dialog(*page, oneDevice_, oneId_);
  // Emptying the public limit shows that an empty field and a stored "0" count as the same value:
  // the item gets "0" and no change mark.
  EXPECT_EQ(Play(dialog, [&] { dialog.OnSelect(3); dialog.OnEdit(); dialog.state.publicLimit.clear(); }), winkit::IDOK);
  EXPECT_EQ(page->Set(5222, u"4"), u"dave");
  EXPECT_EQ(page->Set(5223, u"4"), u"4444");
  // Function 10 was unchecked and gets "0"; its neighbour 11 stays at "1", so the edit reaches the
  // intended key alone.
  EXPECT_EQ(page->Set(5225, u"4.10"), u"0");
  EXPECT_EQ(page->Set(5225, u"4.11"), u"1");
  EXPECT_EQ(page->Set(5233, u"4"), u"1");
  EXPECT_EQ(page->Set(5234, u"4"), u"250");
  EXPECT_EQ(page->Set(5228, u"0"), u"0");        // an empty page limit is stored as 0
  for (uint32_t id : {5222u, 5223u, 5225u, 5233u, 5234u}) EXPECT_EQ(page->Item(id)->changed, 1) << id;
  EXPECT_EQ(page->Item(5228)->changed, 0);
  EXPECT_EQ(page->Item(5222)->setFlags[u"4"], 1);
  EXPECT_EQ(page->Set(5225, u"4.1"), u"1");      // an unsupported function is left alone
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(GuardV2Test, CheckedItemsKeepTheirMarkAndTheLockCanBeAbsent) {
  auto page = testing_guard::SecondGenerationPage(1);
  // An item whose checked flag is already set still receives the new value, but its changed flag
  // stays 0. OK must not raise a second mark on top of the first.
  page->Item(5222)->checked = 1;
  auto dialog = Dialog(*page, oneDevice_, oneId_);
  EXPECT_EQ(Play(dialog, [&] { dialog.state.rows[0][1] = u"zoe"; dialog.state.lockOn = true; }), winkit::IDOK);
  EXPECT_EQ(page->Set(5222, u"1"), u"zoe");
  EXPECT_EQ(page->Item(5222)->changed, 0);
  EXPECT_EQ(page->Set(5218, u"0"), u"1");

  auto no_lock = testing_guard::SecondGenerationPage(1);
  // Item 298 with the value "1" hides the lock switch. A lock set in the state is then ignored on
  // OK, and item 5218 keeps both its value and its clear mark.
  AddCatalogItems(no_lock->page.get(), {298});
  no_lock->Put(298, u"0", u"1");
  auto hidden = Dialog(*no_lock, oneDevice_, oneId_);
  EXPECT_EQ(Play(hidden, [&] { EXPECT_FALSE(hidden.state.lockShown); hidden.state.lockOn = true; }), winkit::IDOK);
  EXPECT_EQ(no_lock->Set(5218, u"0"), u"0");
  EXPECT_EQ(no_lock->Item(5218)->changed, 0);
}

TEST_F(GuardV2Test, PasswordMismatchAndTheAllCounterReset) {
  auto page = testing_guard::SecondGenerationPage(1);
  auto dialog = Dialog(*page, oneDevice_, oneId_);
  dialog.OnInitDialog();
  // Only the password is filled in, so it differs from its confirmation. OnOk shows the message,
  // returns false and leaves the dialog open for the next steps.
  dialog.state.password = u"12";
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100058"});
  // Two answers are queued for the two resets below. After Cancel the dialog stays open and item
  // 5226 keeps "0". After OK the item becomes "1" and the dialog ends with IDOK.
  ui_.AnswerMessageBox(winkit::IDCANCEL).AnswerMessageBox(winkit::IDOK);
  dialog.OnAllCounterReset();
  EXPECT_FALSE(dialog.Ended());
  EXPECT_EQ(page->Set(5226, u"0"), u"0");
  dialog.OnAllCounterReset();
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), winkit::IDOK);
  EXPECT_EQ(page->Set(5226, u"0"), u"1");
  EXPECT_EQ(page->Item(5226)->changed, 1);
  // The password typed above is not stored: a confirmed reset ends the dialog without running the
  // normal OK path.
  EXPECT_EQ(page->Set(5217, u"0"), u"");   // nothing else was written
}

// ---- first generation ----

TEST_F(GuardDialogsTest, FirstGenerationEditsAUserAndWritesOnOk) {
  GuardPage page(13, testing_guard::FirstGenerationItems());
  page.Put(5186, u"0", u"");
  page.Put(5187, u"0", u"0");
  page.Put(5190, u"0", u"3");
  // Seven functions for the public user, of which number 7 is not supported. The loop below does
  // the same for each user, with the row number in front of the function number, as in "2.1".
  page.Functions(5188, 5189, u"", 7, {7});
  for (int r = 1; r <= 3; ++r) {
    page.Put(5191, RowKey(r), r == 1 ? u"alice" : u"");
    page.Put(5192, RowKey(r), r == 1 ? u"1111" : u"");
    page.Functions(5193, 5194, RowKey(r) + u".", 7, {7});
  }
  ui_.AnswerModal("unitconf-user-func-guard-user", [](winkit::DialogController& d) {
    auto& user = static_cast<CSettingDlg_UserFuncGuard2&>(d);
    user.OnInitDialog();
    EXPECT_FALSE(user.state.functions[6].enabled);
    user.state.name = u"bo&b";
    user.state.pin = u"2222";
    // The first try leaves the confirmation empty and must fail with one message. The same dialog
    // then goes on with a matching confirmation, so a refusal must not lose what was typed.
    EXPECT_FALSE(user.OnOk());   // the confirmation differs
    user.state.pinConfirm = u"2222";
    user.state.functions[0].checked = false;
    return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  CSettingDlg_UserFuncGuard dialog(page.Item(5187), page.page.get(), u"0", oneDevice_, oneId_);
  EXPECT_EQ(Play(dialog, [&] {
              ASSERT_EQ(dialog.state.rows.size(), 3u);
              EXPECT_EQ(dialog.state.rows[0][2], u"xxxx");
              // Three cells come before the functions, so the unsupported function at index 6
              // stands in column 9. It shows a dash instead of permitted or denied.
              EXPECT_EQ(dialog.state.rows[0][9], u" - ");
              EXPECT_FALSE(dialog.state.functions[6].enabled);
              dialog.OnSelect(1);
              dialog.OnEdit();
              dialog.state.lockOn = true;
            }),
            winkit::IDOK);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100058"});
  EXPECT_EQ(page.Set(5191, u"2"), u"bo&b");
  EXPECT_EQ(page.Set(5192, u"2"), u"2222");
  // The checkbox at index 0 is function 1, so for user 2 the key "2.1" gets "0", while "2.2" keeps
  // "1".
  EXPECT_EQ(page.Set(5194, u"2.1"), u"0");
  EXPECT_EQ(page.Set(5194, u"2.2"), u"1");
  EXPECT_EQ(page.Set(5187, u"0"), u"1");
  EXPECT_EQ(page.Item(5191)->changed, 1);
  EXPECT_EQ(page.Set(5189, u"7"), u"1");   // public boxes are written, unsupported ones too
}

TEST_F(GuardDialogsTest, FirstGenerationRunsTheChangeRuleOnUnsupportedCellsToo) {
  // The dialog is opened and confirmed without an edit, once with the checked flag clear and once
  // with it set. The waiting value of the unsupported function marks the item in the first case;
  // in the second the flag suppresses the mark.
  for (const int32_t checked : {0, 1}) {
    GuardPage page(13, testing_guard::FirstGenerationItems());
    page.Put(5187, u"0", u"0");
    page.Put(5190, u"0", u"1");
    page.Functions(5188, 5189, u"", 7, {7});
    page.Put(5191, u"1", u"alice");
    page.Put(5192, u"1", u"1111");
    page.Functions(5193, 5194, u"1.", 7, {7});
    page.Item(5194)->setValues[u"1.7"] = u"0";   // a value pending from before, the function lacks
    page.Item(5194)->checked = checked;
    CSettingDlg_UserFuncGuard dialog(page.Item(5187), page.page.get(), u"0", oneDevice_, oneId_);
    EXPECT_EQ(Play(dialog), winkit::IDOK);
    EXPECT_EQ(page.Item(5194)->changed, checked == 0 ? 1 : 0) << checked;
    EXPECT_EQ(page.Set(5194, u"1.7"), u"0");   // the cell itself is not written
    EXPECT_EQ(page.Item(5191)->changed, 0);    // unchanged values mark nothing
  }
}

TEST_F(GuardDialogsTest, TheShowResourcesModeOpensTheRealWarningDialog) {
  NetworkFeatureDialogs dialogs;
  // Puts the real dialogs into the seam in place of a fake, so the viewer's request has to travel
  // all the way to the warning dialog.
  ScopedSeam<FeatureDialogs> use_dialogs(dialogs);
  CShowResourceDlg viewer;
  viewer.OnInitDialog();
  ASSERT_EQ(viewer.dialogNames, std::vector<std::u16string>{u"CUFGuardUserNumWarnDlg"});
  // The dialog object is gone once its modal run is over, so the handler copies the state out for
  // the checks at the end.
  UserNumWarnState shown;
  ui_.AnswerModal("unitconf-guard-user-num-warning", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    shown = static_cast<CUFGuardUserNumWarnDlg&>(d).state;
    return winkit::IDOK;
  });
  // The focus step comes before the button, as it would for a user who picks the dialog in the
  // list and then asks to see it.
  viewer.OnDialogFocus();
  viewer.OnShowResource();
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(shown.caption, GetCatalogString("PRO000100061"));
  EXPECT_EQ(shown.heading, GetCatalogString("PRO000100062"));
  EXPECT_EQ(shown.text, UserNumWarningSample());
}

// ---- third generation: the entry and user dialogs ----

TEST_F(GuardDialogsTest, AnEmptyUserIsClearedWithTheClearedPinSetting) {
  // The first round runs without the registry value and must come before the round that sets it. A
  // cleared user gets the PIN "5927" without the setting and the setting's own text with it.
  for (const char* setting : {"", "0815"}) {
    if (*setting != 0) {
      ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Cleared User PIN", setting),
                plat::kRegOk);
    }
    CSettingDlg_UserFuncGuardUser_V3 user(nullptr, nullptr);
    // The name stays empty while other fields are filled. An empty name means that the user is
    // cleared: the PIN is replaced, the card, the mail address and the entry are emptied, and the
    // output becomes "255".
    user.pin = u"1234";
    user.cardId = u"AB12";
    user.email = u"a@b";
    user.restrictionNames = {u"1:sales"};
    user.outputKinds = {u"1", u"2", u"3", u"4", u"5"};
    EXPECT_EQ(Play(user), winkit::IDOK);
    EXPECT_EQ(user.pin, *setting != 0 ? u"0815" : u"5927");
    EXPECT_EQ(user.cardId, u"");
    EXPECT_EQ(user.email, u"");
    EXPECT_EQ(user.outputValue, u"255");
    EXPECT_EQ(user.restrictionIndex, u"");
  }
  plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Cleared User PIN");
  // Clearing is not an error. The checks for entry, PIN and output that apply to a named user must
  // not show a message here.
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(GuardDialogsTest, UserEntriesNeedAnEntryAPinAndAGoodCardId) {
  GuardPage outputs(23, {5366});
  outputs.Put(5366, u"1", u"mailbox-1");
  // Each refusal names its rule: the user's parts, or the card id's digits.
  const struct { const char16_t* name; const char16_t* pin; int entry; int output; const char16_t* card; bool ok; const char* message; } cases[] = {
      {u"kim", u"1111", 1, 2, u"0A", true, nullptr},
      {u"kim", u"1111", 1, 2, u"0", false, "PRO000100181"},
      {u"kim", u"1111", 1, 2, u"0a", false, "PRO000100181"},
      {u"kim", u"1111", 1, 0, u"", false, "PRO000100180"},    // an output must be chosen
      {u"kim", u"1111", 0, 2, u"", false, "PRO000100180"},    // and an entry
      {u"kim", u"", 1, 2, u"", false, "PRO000100180"},        // and a PIN
  };
  std::vector<std::string> messages;
  for (const auto& c : cases) {
    CSettingDlg_UserFuncGuardUser_V3 user(outputs.Item(5366), outputs.Item(5366));
    user.cardIdEnabled = 1;
    user.restrictionNames = {u"1:sales", u"2:lab"};
    user.outputKinds = {u"1", u"2", u"3", u"4", u"5"};
    user.OnInitDialog();
    EXPECT_EQ(user.outputEnabled, 1);
    user.name = c.name;
    user.pin = c.pin;
    user.cardId = c.card;
    // Selection 0 is the blank line, so 1 means the first name, "1:sales", and 0 means that no
    // entry was chosen.
    user.OnRestrictionSelected(c.entry);
    user.OnOutputSelected(c.output);
    EXPECT_EQ(user.OnOk(), c.ok) << plat::FromUtf16(c.card) << " " << c.entry << " " << c.output;
    // The expected messages are collected in case order and compared as one list at the end, so a
    // message from the accepted case or a second one from a refused case would also fail the test.
    if (c.message != nullptr) messages.push_back(c.message);
    if (c.ok) {
      EXPECT_EQ(user.restrictionIndex, u"1:sales");
      EXPECT_EQ(user.outputValue, u"2");
    }
  }
  EXPECT_EQ(ui_.MessageIds(), messages);
}

TEST_F(GuardDialogsTest, AnEmailAtItsLongestAsksOnEveryChange) {
  CSettingDlg_UserFuncGuardUser_V3 user(nullptr, nullptr);
  // Four characters are below the limit of five and stay silent. At exactly five each change shows
  // the message, also the second call, where the text is the same as before.
  user.emailMaxLength = 5;
  user.OnInitDialog();
  user.email = u"abcd";
  user.OnEmailChanged();
  EXPECT_TRUE(ui_.MessageIds().empty());
  user.email = u"abcde";
  user.OnEmailChanged();
  user.OnEmailChanged();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>(2, "PRO000000109"));
}

TEST_F(GuardDialogsTest, ThePageLimitOfAnEntry) {
  CSettingDlg_UserFuncGuardRestFunc_V3 entry;
  entry.functionLabels[0] = u"Print & Copy";
  entry.OnInitDialog();
  // Windows reads a single ampersand in a label as the mark of an access key and hides it;
  // doubled, it is shown as a character.
  EXPECT_EQ(entry.functionLabels[0], u"Print && Copy");
  EXPECT_FALSE(entry.limitEditEnabled);
  entry.maxPagesOn = 1;
  // Switching the limit on with a value of 0 raises it to 1, since 0 is not allowed while the
  // limit is on.
  entry.OnPageLimitClicked();   // the limit was 0 when the dialog opened
  EXPECT_EQ(entry.maxPages, 1);
  EXPECT_TRUE(entry.limitEditEnabled);
  entry.maxPagesText = u"1000000";
  // Leaving the field cuts 1000000 down to the largest allowed value, 999999. A value that is too
  // small is not corrected but refused by OnOk below.
  entry.OnPageLimitLeft();
  EXPECT_EQ(entry.maxPagesText, u"999999");
  entry.maxPagesText = u"0";
  EXPECT_FALSE(entry.OnOk());   // at least 1 while the limit is on
  entry.maxPagesText = u"250";
  EXPECT_TRUE(entry.OnOk());
  EXPECT_EQ(entry.maxPages, 250);
  entry.maxPagesOn = 0;
  // Switching the limit off sets the value back to 0, and OnOk then accepts it because the lower
  // bound applies just while the limit is on.
  entry.OnPageLimitClicked();
  EXPECT_EQ(entry.maxPages, 0);
  EXPECT_TRUE(entry.OnOk());

  CSettingDlg_UserFuncGuardRestFunc_V3_VSK20 destinations;
  // Marks the last destination as not available, which must hide its field in the dialog.
  destinations.destinationAvailable[kV3Destinations - 1] = 0;
  destinations.OnInitDialog();
  EXPECT_FALSE(destinations.httpShown);
  destinations.name = u"a name far too long";
  EXPECT_FALSE(destinations.OnOk());
}

// ---- third generation: the main dialog ----

class GuardV3Test : public GuardDialogsTest {
 protected:
  void SetUp() override {
    GuardDialogsTest::SetUp();
    page_ = std::make_unique<GuardPage>(23, std::vector<uint32_t>{5219, 5220, 282, 283, 284, 285, 286, 287, 288, 289,
                                                                  290, 291, 292, 293, 294, 295, 297, 299, 309, 342,
                                                                  343, 5316, 5366, 5227, 5228, 5229, 5230, 5231, 5232});
    GuardPage& g = *page_;
    // Two entries and three users. The page gives the dialog more than it should show as it
    // stands: the second user's entry and output lie outside their ranges.
    g.Put(297, u"0", u"2");
    g.Put(299, u"0", u"3");
    g.Functions(5219, 5220, u"", 15);
    g.Put(5227, u"0", u"0");
    g.Put(5228, u"0", u"0");
    for (uint32_t id : {5229u, 5230u, 5231u, 5232u}) g.Put(id, u"0", u"10");
    g.Put(5316, u"0", u"1");
    g.Put(343, u"0", u"0");
    g.Put(5366, u"1", u"mailbox-1");
    const char16_t* entries[] = {u"sales", u"lab"};
    for (int r = 1; r <= 2; ++r) {
      g.Put(282, RowKey(r), entries[r - 1]);
      // Each entry has 24 functions, of which the last is not supported. Their keys run from "1.1"
      // to "2.24".
      g.Functions(284, 285, RowKey(r) + u".", 24, {24});
      g.Put(283, RowKey(r), u"0");
      g.Put(286, RowKey(r), u"0");
      // The limit switch and the limit start at 0, and the counters are 7 and 3, so an opened
      // entry shows a total of 10.
      g.Put(287, RowKey(r), u"7");
      g.Put(288, RowKey(r), u"3");
    }
    const char16_t* users[] = {u"alice", u"bob", u""};
    // Alice points to entry 1, bob to entry 5 although there are just two, and the third user, who
    // has no name, to 0.
    const char16_t* user_entries[] = {u"1", u"5", u"0"};
    // Outputs run from 1 to 5, so alice's 2 is valid and bob's 7 is not.
    const char16_t* outputs[] = {u"2", u"7", u"0"};
    for (int u = 1; u <= 3; ++u) {
      g.Put(289, RowKey(u), users[u - 1]);
      g.Put(290, RowKey(u), users[u - 1][0] != 0 ? u"1111" : u"");
      g.Put(291, RowKey(u), u"");
      g.Put(292, RowKey(u), user_entries[u - 1]);
      g.Put(309, RowKey(u), outputs[u - 1]);
      g.Put(342, RowKey(u), u"");
    }
  }
  CSettingDlg_UserFuncGuard_V3 Dialog(int32_t mode) {
    return CSettingDlg_UserFuncGuard_V3(page_->Item(285), page_->page.get(), u"0", oneDevice_, oneId_, mode);
  }
  std::unique_ptr<GuardPage> page_;
};

TEST_F(GuardV3Test, OpensBothListsAndWritesWhatTheyHold) {
  auto dialog = Dialog(kGuardModePage23);
  dialog.OnInitDialog();
  const GuardV3State& s = dialog.state;
  ASSERT_EQ(s.entryColumns.size(), 20u);
  // A function's title that already names its group keeps it once: "Fax Receive".
  EXPECT_EQ(std::count(s.entryColumns.begin(), s.entryColumns.end(), u"Fax Receive"), 1);
  for (const std::u16string& column : s.entryColumns) {
    EXPECT_EQ(column.find(u"Fax Fax"), std::u16string::npos) << plat::FromUtf16(column);
  }
  // The list holds one row more than there are entries: row 0 is not one of them, and "sales" is
  // in row 1.
  ASSERT_EQ(s.entryRows.size(), 3u);
  EXPECT_EQ(dialog.EntryLabels(), (std::vector<std::u16string>{u"1:sales", u"2:lab"}));
  ASSERT_EQ(s.userRows.size(), 3u);
  EXPECT_EQ(s.userRows[0].back(), u"1:sales");
  EXPECT_EQ(s.userRows[1].back(), u"");        // entry 5 of 2: empty
  EXPECT_EQ(dialog.OutputOf(0), u"2");
  EXPECT_EQ(dialog.OutputOf(1), u"255");       // outside 1..5: the hidden value stays
  EXPECT_EQ(dialog.OutputOf(2), u"0");
  EXPECT_EQ(s.userRows[0][2], u"xxxx");
  EXPECT_TRUE(s.csvEnabled);
  // OK without an edit writes the corrected values back: bob's missing entry becomes "0" and his
  // output "255", while alice's valid output stays "2".
  EXPECT_EQ(Play(dialog), winkit::IDOK);
  EXPECT_EQ(page_->Set(292, u"2"), u"0");
  EXPECT_EQ(page_->Set(309, u"2"), u"255");
  EXPECT_EQ(page_->Set(309, u"1"), u"2");
  EXPECT_EQ(page_->Set(285, u"1.11"), u"1");
}

TEST_F(GuardV3Test, EditsAnEntryAndClearsAUser) {
  // The answers are queued in the order in which the two dialogs open. First the entry "sales"
  // loses its print function and gets a page limit, then user 1 is cleared.
  ui_.AnswerModal("unitconf-guard-v3-restricted-functions", [](winkit::DialogController& d) {
       auto& entry = static_cast<CSettingDlg_UserFuncGuardRestFunc_V3&>(d);
       entry.OnInitDialog();
       EXPECT_EQ(entry.name, u"sales");
       EXPECT_EQ(entry.functionChecks[0], 1);
       EXPECT_EQ(entry.showCounters, 1);
       EXPECT_EQ(entry.totalCount, u"10");
       entry.functionChecks[0] = 0;   // print: function index 10
       entry.maxPagesOn = 1;
       // The click sets the limit to 1 when it was 0, so the wanted 300 has to be typed after it.
       entry.OnPageLimitClicked();
       entry.maxPagesText = u"300";
       return entry.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
     })
      .AnswerModal("unitconf-guard-v3-user", [](winkit::DialogController& d) {
        auto& user = static_cast<CSettingDlg_UserFuncGuardUser_V3&>(d);
        user.OnInitDialog();
        EXPECT_EQ(user.caption, u"Users : User 1");
        EXPECT_EQ(user.outputSelected, 2);
        EXPECT_EQ(user.restrictionSelected, 1);
        // An empty name on OK clears the whole user, which shows below as PIN "5927", entry "0"
        // and output "255".
        user.name.clear();
        return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      });
  auto dialog = Dialog(kGuardModePage23);
  EXPECT_EQ(Play(dialog, [&] {
              // Entry rows start one later than user rows: index 1 is the first entry, but index 0
              // below is the first user.
              dialog.state.selectedEntry = 1;
              dialog.OnEditEntry();
              dialog.state.selectedUser = 0;
              dialog.OnEditUser();
            }),
            winkit::IDOK);
  // The checkbox at function index 10 is stored under function number 11 of entry 1, hence the key
  // "1.11".
  EXPECT_EQ(page_->Set(285, u"1.11"), u"0");
  EXPECT_EQ(page_->Set(283, u"1"), u"1");
  EXPECT_EQ(page_->Set(286, u"1"), u"300");
  EXPECT_EQ(page_->Set(289, u"1"), u"");
  EXPECT_EQ(page_->Set(290, u"1"), u"5927");
  EXPECT_EQ(page_->Set(292, u"1"), u"0");
  EXPECT_EQ(page_->Set(309, u"1"), u"255");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(GuardV3Test, ScannerModeShowsTenDestinationsAndTheCloseBoxStoresNothing) {
  auto dialog = Dialog(kGuardModePage29);
  dialog.OnInitDialog();
  // Two leading columns and the ten destinations make 12.
  EXPECT_EQ(dialog.state.entryColumns.size(), 12u);
  EXPECT_EQ(dialog.state.entryColumns[2], GetCatalogString("DEV051890026"));   // index 11
  // Changes the list directly, so that there is something the close box could store.
  dialog.state.userRows[0][1] = u"mallory";
  dialog.OnCloseBox();
  EXPECT_TRUE(dialog.Ended());
  // The close box ends with IDOK although nothing was stored, so a caller cannot tell from the
  // result that the items were written.
  EXPECT_EQ(dialog.Result(), winkit::IDOK);
  EXPECT_EQ(page_->Set(289, u"1"), u"alice");
  EXPECT_EQ(page_->Item(289)->changed, 0);
}

// ---- the pane ----

// The fake dialogs, with what the dialog does to the tree before it ends.
class GuardDialogsWithEffect : public fakes::FakeFeatureDialogs {
 public:
  int RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                       std::vector<DeviceRecord>* records, const std::vector<std::u16string>& keys,
                       ParentWindow* parent) override {
    // The effect runs before the fake returns its result, because a real dialog changes the tree
    // first and its caller looks at the tree afterwards. Without an effect this is the plain fake.
    if (onGuard) onGuard();
    return FakeFeatureDialogs::RunUserFuncGuard(generation, leaf, page, key, records, keys, parent);
  }
  std::function<void()> onGuard;
};

class GuardPaneTest : public GuardDialogsTest {
 protected:
  void SetUp() override {
    GuardDialogsTest::SetUp();
    DocumentFields& fields = doc_.Fields();
    // Three devices with distinct keys, so that the engine's log shows both how many were reached
    // and in what order.
    fields.records.resize(3);
    fields.deviceKeys = {u"first", u"second", u"third"};
    fields.password = "secret";
  }
  // The fakes are declared before the seams that refer to them. Destruction runs in reverse, so
  // each seam is released while its fake still exists.
  fakes::FakeDocument doc_;
  fakes::FakeSettingsEngine engine_;
  fakes::FakeMainFrame frame_;
  GuardDialogsWithEffect dialogs_;
  EditorPanes panes_;
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<FeatureDialogs> use_dialogs_{dialogs_};
  ScopedSeam<PaneMaker> use_panes_{panes_};
};

TEST_F(GuardPaneTest, TheResetIsSentToEveryDeviceInOrderThenThePageIsRead) {
  auto page = testing_guard::SecondGenerationPage(1);
  // The page starts as already read. The pane has to set this back to 0, or the values from before
  // the reset would still count as current.
  page->page->valuesRead = 1;
  auto pane = MakeItemPane(page->Item(5218), page->page.get(), u"0");
  ASSERT_NE(pane, nullptr);
  // MakeItemPane returns a general pane, so the checked cast also proves that item 5218 leads to
  // the guard pane.
  auto* guard = dynamic_cast<CSettingItemDlg_UserFuncGuard*>(pane.get());
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->mode, 2);
  int commits = 0;
  guard->SetCommitHandler([&] { ++commits; });
  guard->OnInitDialog();
  EXPECT_EQ(guard->state.buttonText, GetCatalogString("MES000000116"));
  dialogs_.result = winkit::IDOK;
  // Stands for the user confirming the reset: the dialog leaves "1" in item 5226, and the pane
  // finds it there after the dialog has ended.
  dialogs_.onGuard = [&] { page->Item(5226)->setValues[u"0"] = u"1"; };
  guard->OnButton();
  const std::vector<std::string> calls = engine_.log.Calls();
  ASSERT_EQ(calls.size(), 3u);
  // One call per device, in document order. The page is then read once for all, not after each
  // device.
  EXPECT_NE(calls[0].find("first"), std::string::npos);
  EXPECT_NE(calls[1].find("second"), std::string::npos);
  EXPECT_NE(calls[2].find("third"), std::string::npos);
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"ReadPage"});
  EXPECT_EQ(page->page->valuesRead, 0);
  // The reset goes straight to the devices, so the form is not told about an edit as it would be
  // after a normal OK.
  EXPECT_EQ(commits, 0);
}

TEST_F(GuardPaneTest, WithoutTheResetOnlyTheFormRefreshes) {
  auto page = testing_guard::SecondGenerationPage(1);
  // A user's name item opens the same kind of pane as the lock item in the test above.
  auto pane = MakeItemPane(page->Item(5222), page->page.get(), u"1");
  auto* guard = dynamic_cast<CSettingItemDlg_UserFuncGuard*>(pane.get());
  ASSERT_NE(guard, nullptr);
  int commits = 0;
  guard->SetCommitHandler([&] { ++commits; });
  // No effect is set, so the dialog ends with IDOK without asking for a reset. That gives one
  // commit and reaches neither the engine nor the frame.
  dialogs_.result = winkit::IDOK;
  guard->OnButton();
  EXPECT_EQ(commits, 1);
  // After Cancel the count stays at 1: the commit depends on the dialog's result, not on the
  // button.
  dialogs_.result = winkit::IDCANCEL;
  guard->OnButton();
  EXPECT_EQ(commits, 1);
  EXPECT_TRUE(engine_.log.Calls().empty());
  EXPECT_TRUE(frame_.log.Calls().empty());
}

}  // namespace
}  // namespace unitconf
