// The enabling rules, the firmware method mask, firmware file names, the "$R" lines, the
// log slots and the drop target, without a console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/command_rules.h"
#include "fleetdesk/commands/device_commands.h"
#include "fleetdesk/commands/firmware_commands.h"
#include "fleetdesk/commands/log_commands.h"

namespace fleetdesk {
namespace {

// A selection described by its rows' facts.
struct RowSpec {
  // The defaults describe a usable row with a web page and nothing else, so a case names only what
  // differs.
  bool usable = true;
  bool unconfigured = false;
  bool send_file = false;
  int32_t firmware_kind = 0;
  int32_t address_book_kind = 0;
  bool web_page = true;
  bool web_transfer = false;
};

// Repeats the counting of GatherSelectionFacts on plain specs, so the rules can be tested without
// a view. The two have to stay in step: if one counts a fact differently, the rule cases test
// inputs that the console does not produce.
SelectionFacts FactsOf(const std::vector<RowSpec>& rows) {
  SelectionFacts f;
  for (const RowSpec& r : rows) {
    if (f.selected++ == 0) {
      f.first_usable = r.usable;
      f.first_web_page = r.web_page;
      f.first_address_book_kind = r.address_book_kind;
      f.first_web_transfer = r.web_transfer;
    }
    if (r.unconfigured) ++f.unconfigured;
    if (!r.usable) continue;
    ++f.usable;
    // A bool adds 0 or 1, which matches the conditional increments of the real function.
    f.usable_send_file += r.send_file;
    f.usable_firmware += r.firmware_kind != 0;
    f.usable_rms += r.address_book_kind == 1;
    f.usable_rmd += r.address_book_kind >= 2;
    f.usable_web_transfer += r.web_transfer;
  }
  return f;
}

const RowSpec kReady{};
// Positional values: the first is usable, the second unconfigured. kSilent is therefore just
// unusable, and kUnconfigured is unusable and unconfigured. Reordering the fields of RowSpec would
// change both without an error.
const RowSpec kSilent{false};
const RowSpec kUnconfigured{false, true};

// The unconfigured_rows value counts rows in the whole list and is independent of the selected
// rows. SetupWithoutUnconfiguredRows selects an unconfigured row but passes 0, and expects the
// command to be disabled.
struct RuleCase {
  const char* name;
  int command;
  std::vector<RowSpec> rows;
  bool commands_enabled;
  int unconfigured_rows;
  bool enabled;
};

// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

// Builds the rule's inputs from the case alone, so a failure points to ViewCommandEnabled or to
// FactsOf.
TEST_P(RuleTest, Holds) {
  const RuleCase& c = GetParam();
  RuleInputs in;
  in.selection = FactsOf(c.rows);
  in.commands_enabled = c.commands_enabled;
  in.unconfigured_rows = c.unconfigured_rows;
  EXPECT_EQ(ViewCommandEnabled(c.command, in), c.enabled);
}

RowSpec Book(int kind) { RowSpec r; r.address_book_kind = kind; return r; }
RowSpec Firmware(int kind) { RowSpec r; r.firmware_kind = kind; return r; }
RowSpec Sender() { RowSpec r; r.send_file = true; return r; }
RowSpec NoWebPage() { RowSpec r; r.web_page = false; return r; }
// With false the row keeps its transfer flag but is not usable, so FactsOf leaves it out of
// usable_web_transfer. That is what ImportTransferNotUsable relies on.
RowSpec Transfer(bool usable = true) { RowSpec r; r.usable = usable; r.web_transfer = true; return r; }

// Many cases come in pairs that differ in one input. With commands_enabled false, Configure and
// Preferences stay enabled while Add, Delete, Refresh and Kdx do not. Upload accepts kinds 2 and 3
// together, since both count as 2 or more, but refuses 1 with 2. Import needs one usable transfer
// row among others, while Export refuses two. The names become part of the test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(
        RuleCase{"ConfigureWithThreeReady", kCmdConfigureDevice, {kReady, kReady, kReady}, true, 0, true},
        RuleCase{"ConfigureWithOneSilentOfTwo", kCmdConfigureDevice, {kReady, kSilent}, true, 0, false},
        RuleCase{"ConfigureWithoutSelection", kCmdConfigureDevice, {}, true, 0, false},
        RuleCase{"ConfigureDuringACheck", kCmdConfigureDevice, {kReady}, false, 0, true},
        RuleCase{"DeleteDuringACheck", kCmdDeleteDevice, {kReady}, false, 0, false},
        RuleCase{"DeleteSilentAndUnconfigured", kCmdDeleteDevice, {kSilent, kUnconfigured}, true, 0, true},
        RuleCase{"AddDevicesWithoutSelection", kCmdAddDevices, {}, true, 0, true},
        RuleCase{"AddDevicesDuringACheck", kCmdAddDevices, {}, false, 0, false},
        RuleCase{"SetupWithAnUnconfiguredRowInTheList", kCmdSetupUnconfigured, {}, true, 1, true},
        RuleCase{"SetupWithoutUnconfiguredRows", kCmdSetupUnconfigured, {kUnconfigured}, true, 0, false},
        RuleCase{"HomePageOfOneReady", kCmdDeviceHomePage, {kReady}, true, 0, true},
        RuleCase{"HomePageOfTwo", kCmdDeviceHomePage, {kReady, kReady}, true, 0, false},
        RuleCase{"HomePageWithoutWebPage", kCmdDeviceHomePage, {NoWebPage()}, true, 0, false},
        RuleCase{"HomePageOfSilent", kCmdDeviceHomePage, {kSilent}, true, 0, false},
        RuleCase{"EditAddressBookKindOne", kCmdEditAddressBook, {Book(1)}, true, 0, true},
        RuleCase{"EditAddressBookKindZero", kCmdEditAddressBook, {Book(0)}, true, 0, false},
        RuleCase{"DownloadAddressBookOfTwo", kCmdDownloadAddressBook, {Book(2), Book(2)}, true, 0, false},
        RuleCase{"UploadAddressBookAllRmd", kCmdUploadAddressBook, {Book(2), Book(3)}, true, 0, true},
        RuleCase{"UploadAddressBookMixedKinds", kCmdUploadAddressBook, {Book(1), Book(2)}, true, 0, false},
        RuleCase{"UploadAddressBookOneWithout", kCmdUploadAddressBook, {Book(1), Book(0)}, true, 0, false},
        RuleCase{"SendFileAllSenders", kCmdSendFile, {Sender(), Sender()}, true, 0, true},
        RuleCase{"SendFileOneNotSender", kCmdSendFile, {Sender(), kReady}, true, 0, false},
        RuleCase{"LoadFirmwareAllLoadable", kCmdLoadFirmware, {Firmware(1), Firmware(4)}, true, 0, true},
        RuleCase{"LoadFirmwareOneKindZero", kCmdLoadFirmware, {Firmware(3), Firmware(0)}, true, 0, false},
        RuleCase{"AutoFirmwareWithSilentAndUnconfigured", kCmdAutoFirmwareLoad, {kSilent, kUnconfigured}, true,
                 0, true},
        RuleCase{"AddLoggingDeviceWithSilent", kCmdAddLoggingDevice, {kReady, kSilent}, true, 0, false},
        RuleCase{"ViewDeviceLogReady", kCmdViewDeviceLog, {kReady}, true, 0, true},
        RuleCase{"DeleteLoggingDeviceWithSilent", kCmdDeleteLoggingDevice, {kReady, kSilent}, true, 0, true},
        RuleCase{"DeleteLoggingDeviceWithUnconfigured", kCmdDeleteLoggingDevice, {kReady, kUnconfigured}, true,
                 0, false},
        RuleCase{"RefreshSelectedSilent", kCmdRefreshSelected, {kSilent}, true, 0, true},
        RuleCase{"RefreshSelectedDuringACheck", kCmdRefreshSelected, {kReady}, false, 0, false},
        RuleCase{"KdxDuringACheck", kCmdKdxEnable, {kReady}, false, 0, false},
        RuleCase{"KdxWithUnconfigured", kCmdKdxEnable, {kUnconfigured}, true, 0, true},
        RuleCase{"ImportOneTransferAmongOthers", kCmdImportSettings, {kSilent, Transfer()}, true, 0, true},
        RuleCase{"ImportTransferNotUsable", kCmdImportSettings, {Transfer(false)}, true, 0, false},
        RuleCase{"ExportOneTransfer", kCmdExportSettings, {Transfer()}, true, 0, true},
        RuleCase{"ExportTwoTransfers", kCmdExportSettings, {Transfer(), Transfer()}, true, 0, false},
        RuleCase{"PreferencesDuringACheck", kCmdPreferences, {}, false, 0, true},
        RuleCase{"ResetLogWithoutSelection", kCmdResetLog, {}, true, 0, true}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(ViewCommandTable, HoldsEveryCommandOfTheViewOnce) {
  const std::vector<int>& ids = ViewCommandIds();
  EXPECT_EQ(ids.size(), 26u);
  // A set drops duplicates, so equal sizes prove that no id is listed twice. A new command needs
  // the number above raised as well.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
  RuleInputs in;
  EXPECT_FALSE(ViewCommandEnabled(kCmdSelectAll, in));   // the view's own, not in this table
}

struct MaskCase {
  const char* name;
  std::vector<int32_t> kinds;
  uint32_t mask;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class MethodMaskTest : public ::testing::TestWithParam<MaskCase> {};

// Folds the kinds into the mask one after another, starting from kAllMethods, which is 7 as the
// Kind4AloneKeepsAll case shows. Narrowing only takes bits away: kinds 2 and 4 end at 3, and after
// a kind 0 the following 4 does not bring anything back.
TEST_P(MethodMaskTest, Narrows) {
  uint32_t mask = kAllMethods;
  for (int32_t kind : GetParam().kinds) mask = NarrowMethodMask(mask, kind);
  EXPECT_EQ(mask, GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MethodMaskTest,
    ::testing::Values(MaskCase{"Kinds3And2And3GivePutAndGet", {3, 2, 3}, 3},
                      MaskCase{"Kind1GivesPutOnly", {1}, 1},
                      MaskCase{"Kind2And4GivePutAndGet", {2, 4}, 3},
                      MaskCase{"Kind4AloneKeepsAll", {4}, 7},
                      MaskCase{"Kind0ClearsAll", {3, 0, 4}, 0},
                      MaskCase{"NegativeKindClears", {-1}, 0}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(FirmwareFileName, IsRefusedInAnyCaseOnlyByItsExtension) {
  // Covers mixed case, a full path and names with several dots, where only the part after the last
  // dot counts.
  for (const char* name : {"FW.BLF", "fw.blf", "/tmp/x/Fw.Djf", "a.b.UPD", "upd.upd"})
    EXPECT_TRUE(IsFirmwareFileName(name)) << name;
  // The near misses: no dot at all, the extension on a folder instead of the file, a longer
  // extension, an underscore in place of the dot, and an empty extension.
  for (const char* name : {"job.prn", "blf", "/tmp/fw.blf/job.prn", "fw.blfx", "fw_blf", "fw."})
    EXPECT_FALSE(IsFirmwareFileName(name)) << name;
}

TEST(RefreshList, LineIsAddressCommaAndLowerCaseMac) {
  DeviceListRow row;
  row.ipv4 = "127.1.2.3";
  // The bytes 0x00, 0x0d and 0x09 check that a leading zero is kept, so each byte gives two
  // digits, and 0xBC and 0xEF check the lower case. The six bytes make twelve digits without
  // separators.
  const uint8_t mac[6] = {0x00, 0x1A, 0xBC, 0x0d, 0xEF, 0x09};
  std::copy(mac, mac + 6, row.mac);
  EXPECT_EQ(RefreshListLine(row), "127.1.2.3,001abc0def09\n");
}

// Two ids make two slots of 40 bytes, 80 in all. The 45-character id starts at byte 40 and fills
// bytes 40 to 78, which leaves byte 79 for the terminator.
TEST(LogSlots, HoldEachIdCutTo39BytesAndEndedByNul) {
  const std::string long_id(45, 'x');
  const std::vector<char> slots = LogDeviceSlots({"abc", long_id});
  ASSERT_EQ(slots.size(), 80u);
  EXPECT_STREQ(&slots[0], "abc");
  // Reads up to the first zero byte, so the length shows both the cut and that the slot is
  // terminated.
  EXPECT_EQ(std::string(&slots[40]), std::string(39, 'x'));
  EXPECT_EQ(slots[79], '\0');
}

// Gives each test a real folder with print files, firmware, a subfolder and links, because the
// drop target looks at what is on disk and not only at names.
class DropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("drop-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "folder");
    for (const char* name : {"job.prn", "FW.BLF", "fw.blf", "other.prn"}) std::ofstream(folder_ / name) << "x";
    // The link names mislead on purpose: job-link has no extension but leads to a print file, and
    // fw-link.prn looks like a print file but leads to firmware. The target has to decide in both
    // cases.
    std::filesystem::create_symlink(folder_ / "job.prn", folder_ / "job-link");
    std::filesystem::create_symlink(folder_ / "folder", folder_ / "folder-link");
    std::filesystem::create_symlink(folder_ / "fw.blf", folder_ / "fw-link.prn");
  }
  // Removes the links themselves and does not follow them.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Only joins the path, so it also serves for gone.prn, which is not created.
  std::string At(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(DropTargetTest, AcceptsExactlyOnePrintFileWithALinkStandingForItsTarget) {
  FileDropTarget drop;
  DeviceListRow ready, silent;
  // The no-answer flag is what makes this row unusable; the other row keeps its defaults and
  // accepts the drop.
  silent.status_flags = kStatusNoAnswer;
  EXPECT_TRUE(drop.DragEnter({At("job.prn")}));
  EXPECT_TRUE(drop.CanDropOn(ready));
  EXPECT_FALSE(drop.CanDropOn(silent));
  EXPECT_TRUE(drop.DragEnter({At("job-link")}));
  // The expected path is made canonical as well, since the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(drop.Path(), std::filesystem::canonical(At("job.prn")).string());
  // Leaving forgets the accepted file, so even the ready row refuses until the next drag enters.
  drop.DragLeave();
  EXPECT_FALSE(drop.CanDropOn(ready));
  struct Refused {
    const char* what;
    std::vector<std::string> files;
  };
  // Each entry breaks one condition: the extension in either case, the target of a link, the
  // number of files, the kind of file, or its existence.
  for (const Refused& r : {Refused{"upper-case firmware", {At("FW.BLF")}},
                           Refused{"lower-case firmware", {At("fw.blf")}},
                           Refused{"a link to firmware", {At("fw-link.prn")}},
                           Refused{"two files", {At("job.prn"), At("other.prn")}},
                           Refused{"a folder", {At("folder")}},
                           Refused{"a link to a folder", {At("folder-link")}},
                           Refused{"a missing file", {At("gone.prn")}},
                           Refused{"nothing", {}}}) {
    EXPECT_FALSE(drop.DragEnter(r.files)) << r.what;
    // A refused drag must also leave nothing to drop, so the ready row is asked again after each
    // one.
    EXPECT_FALSE(drop.CanDropOn(ready)) << r.what;
  }
}

}  // namespace
}  // namespace fleetdesk
