// The address-book commands over rows of fleet devices (file kinds, file dialogs, the
// password step, the dialogs' fields).
#include <gtest/gtest.h>

#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "address_book_support.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "transfer_fixture.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Runs the download, upload and edit commands for address books over hand-made device rows, with
// scripted answers in place of a person at the dialogs. A test queues its answers in the order the
// command will ask, calls the command, then checks the recorded questions and the values its
// handlers copied out of the dialog controllers. The transfer dialogs are answered with IDOK
// straight away, so the tests cover what leads up to a transfer and not the transfer itself. The
// session count per address shows whether a command contacted the device over SNMP to check a
// password.
class AddressBookTest : public AddOnTest {};

TEST_F(AddressBookTest, DownloadAsksForTheFileOfTheKindThenThePassword) {
  // The row's kind picks the file format: kind 1 gives RMS and job kind 0, while kinds 2 and 3
  // both give RMD and job kind 1.
  const struct {
    const char* name;
    int kind;
    const char* extension;
    const char* filter_id;
    int rmd;
  } cases[] = {{"kind 1: RMS", 1, "RMS", "PRO000120015", 0},
               {"kind 2: RMD", 2, "RMD", "PRO000120017", 1},
               {"kind 3: RMD", 3, "RMD", "PRO000120017", 1}};
  for (const auto& c : cases) {
    // A new interaction for each case keeps the count of questions and their indexes from running
    // on from the case before.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    const std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("printer").address, "QP-2040dn", c.kind)};
    // "stale" and the -1 below are values no case expects, so the checks fail if the handler never
    // ran; an empty start would hide that for the password.
    std::string path, address, password = "stale";
    int rmd = -1;
    ui.AnswerFile(UserPath("book")).AnswerModal("address-book-download", [&](winkit::DialogController& d) {
      auto& download = dynamic_cast<CAddressBookDownloadDlg&>(d);
      path = download.job.file;
      address = download.job.address;
      rmd = download.job.kind;
      password = download.job.password;
      return winkit::IDOK;   // no export runs
    });
    OnDownloadAddressBook(Pointers(rows));
    // The file dialog and the download dialog make two; a password prompt would be a third. The
    // check is fatal because the next line indexes the list.
    ASSERT_EQ(ui.Asked().size(), 2u) << c.name;
    const winkit::FileDialogRequest file = ui.Asked()[0].file;
    EXPECT_TRUE(file.save) << c.name;
    EXPECT_EQ(file.default_extension, c.extension) << c.name;
    EXPECT_EQ(file.file_name, std::string("addressbook.") + c.extension) << c.name;
    // For kind 1 the filter is the catalog text followed by "|*.RMS||".
    EXPECT_EQ(file.filter, winkit::GetCatalogString(c.filter_id) + u"|*." + winkit::Widen(c.extension) + u"||")
        << c.name;
    EXPECT_EQ(path, UserPath("book")) << c.name;
    EXPECT_EQ(address, rows[0].ipv4) << c.name;
    EXPECT_EQ(rmd, c.rmd) << c.name;
    EXPECT_EQ(password, "") << c.name;   // the printer's empty password, without a prompt
    EXPECT_TRUE(ui.Unexpected().empty()) << c.name;
  }
}

TEST_F(AddressBookTest, ACancelledFileDialogAsksNoPassword) {
  const std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("printserver").address)};
  // An empty path is how the script cancels the file dialog.
  ui_.AnswerFile("");
  OnDownloadAddressBook(Pointers(rows));
  EXPECT_EQ(ui_.Asked().size(), 1u);
  // No session means the cancel ended the command before any password was tried on the device.
  EXPECT_EQ(Sessions(rows[0].ipv4), 0);
}

// Kinds 2 and 3 differ but share the RMD format, so these rows can go into one upload, unlike
// kinds 1 and 2 together.
TEST_F(AddressBookTest, UploadToTwoDevicesAsksOnceAndChecksNothing) {
  // The silent address shows that the password is not checked before the upload.
  const std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("printer").address, "QP-2040dn", 2),
                                           RowAt(Fleet().silent_address, "QP-2040dn", 3)};
  int several = -1;
  std::vector<std::string> passwords;
  int rmd = -1;
  ui_.AnswerFile(UserPath("book.RMD"))
      .AnswerModal("confirm-password",
                   [&](winkit::DialogController& d) {
                     auto& prompt = dynamic_cast<CConfirmPasswordDlg&>(d);
                     several = prompt.several_devices;
                     // The script initialises the dialog itself, and does so before filling in the
                     // password so that the initialisation cannot overwrite it.
                     prompt.OnInitDialog();
                     prompt.password = "shared";
                     return winkit::ClickOk(prompt);
                   })
      .AnswerModal("address-book-upload", [&](winkit::DialogController& d) {
        auto& upload = dynamic_cast<CAddressBookUploadDlg&>(d);
        for (const auto& target : *upload.targets) passwords.push_back(target.password);
        rmd = upload.kind;
        return winkit::IDOK;   // no upload runs
      });
  OnUploadAddressBook(Pointers(rows));
  EXPECT_EQ(ui_.Asked()[0].file.title, winkit::GetCatalogString("PRO000120018"));
  EXPECT_FALSE(ui_.Asked()[0].file.save);
  EXPECT_EQ(ui_.Asked()[0].file.file_name, "*.RMD");
  EXPECT_EQ(several, 1);
  // One prompt's answer reaches both targets.
  EXPECT_EQ(passwords, (std::vector<std::string>{"shared", "shared"}));
  EXPECT_EQ(rmd, 1);
  EXPECT_EQ(Sessions(rows[0].ipv4) + Sessions(rows[1].ipv4), 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// With a single row the empty password is tried first; this device refuses it, so the prompt
// appears and the typed password is checked before the upload dialog opens.
TEST_F(AddressBookTest, UploadToOneDeviceChecksItsPassword) {
  const std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("printserver").address)};
  std::string password;
  ui_.AnswerFile(UserPath("book.RMS"))
      .AnswerModal("confirm-password",
                   [](winkit::DialogController& d) {
                     d.OnInitDialog();
                     dynamic_cast<CConfirmPasswordDlg&>(d).password = "psadmin";
                     return winkit::ClickOk(d);
                   })
      .AnswerModal("address-book-upload", [&](winkit::DialogController& d) {
        password = dynamic_cast<CAddressBookUploadDlg&>(d).targets->at(0).password;
        return winkit::IDOK;
      });
  OnUploadAddressBook(Pointers(rows));
  EXPECT_EQ(password, "psadmin");
  // The empty password, then the typed one: each a read of the password mode, then a write.
  EXPECT_EQ(Sessions(rows[0].ipv4), 4);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(AddressBookTest, UploadOfMixedOrUnusableRowsDoesNothing) {
  DeviceListRow silent = RowAt(Fleet().silent_address);
  // RowAt makes a usable row of kind 1, so this flag alone is what rules the row out; the silent
  // address itself is accepted in the two-device upload.
  silent.status_flags = kStatusNoAnswer;
  const std::vector<std::vector<DeviceListRow>> selections = {
      {RowAt(Fleet().Of("printer").address, "QP-2040dn", 1), RowAt(Fleet().Of("mfp").address, "QM-4055ci", 2)},
      {RowAt(Fleet().Of("printer").address, "QP-2040dn", 0)},
      {silent}};
  for (const auto& rows : selections) OnUploadAddressBook(Pointers(rows));
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(AddressBookTest, EditStartsTheRemoteSetupWithTheAcceptedPassword) {
  const std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("printer").address)};
  OnEditAddressBook(Pointers(rows));
  // The printer's empty password: no "/NOPWDGUI" and no pipe.
  const std::vector<AddOnCall> calls = WaitForAddOnCalls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].pipe);
  // The model name is RowAt's default, so a change there must be made here too.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"IPD", rows[0].ipv4, "QP-2040dn", "/INITSEL", "2"}));
}

}  // namespace
}  // namespace fleetdesk_test
