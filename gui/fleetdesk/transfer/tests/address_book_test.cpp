// The address-book runner and dialogs against real peers: our add-on addrbookedit, the
// simulated devices' web interface on the fleet's addresses, and the real password check
// over the fleet. Downloads in both forms, the get-next record to the byte, uploads to
// several devices with a silent one, a stop, damaged and foreign files, refused passwords,
// failures of the add-on after an export and an import, the arguments' integrity, the empty
// password without a pipe, and the remote setup that is not waited for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "address_book_support.h"
#include "common/rms_records.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/transfer/address_book_job.h"
#include "transfer_test_support.h"
#include "web_devices.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;
using transfertest::ReadFile;

constexpr char kModel[] = "QM-4055ci";

webtest::SimDevice SimAt(const std::string& address, const std::string& password, int entries) {
  webtest::SimDevice sim;
  sim.address = address;
  sim.password = password;
  sim.serial = "S" + address.substr(address.rfind('.') + 1);
  sim.kinds = {0};
  sim.entries = entries;
  return sim;
}

// One RMS record: head, little-endian length, body.
std::string RmsRecord(const std::string& head, const std::string& body, int64_t length = -1) {
  std::string r = head;
  uint8_t bytes[4];
  // A length of -1 stands for the true body size; other values let a record lie about its body,
  // such as 4000 for the 2 bytes "xy".
  rms::WriteLittleEndian32(static_cast<uint32_t>(length < 0 ? body.size() : length), bytes);
  r.append(reinterpret_cast<const char*>(bytes), 4);
  return r + body;
}

std::string Marker() { return std::string(reinterpret_cast<const char*>(rms::kGetNextMarker), rms::kHeadSize); }

class AddressBookRunTest : public AddOnTest {
 protected:
  AddressBookTransferJob Job(const std::string& address, int32_t kind, const std::string& file,
                             const std::string& password) {
    return {address, kModel, kind, file, password, ListedDeviceId(address)};
  }
  std::string Text(int result) { return winkit::Narrow(UploadResultText(result)); }
  // Runs the upload dialog to its end with the manual timer.
  void RunUpload(CAddressBookUploadDlg& dialog) {
    // The ticks are driven by hand. 6000 rounds with 10 ms pauses bound the wait to about a
    // minute, so a run that never ends fails the test's later checks instead of hanging.
    for (int i = 0; i < 6000 && dialog.running; ++i) {
      dialog.OnTimer(CAddressBookUploadDlg::kTimerId);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::vector<std::string> Rows(const CAddressBookUploadDlg& dialog) {
    std::vector<std::string> rows;
    for (int i = 0; i < static_cast<int>(dialog.list.items.size()); ++i) rows.push_back(winkit::Narrow(dialog.list.Text(i, 3)));
    return rows;
  }
};

// Builds the record a second time by hand. The head and length field take 12 bytes and the fixed
// part with the closing carriage return 85, so the nine-character model gives a length field of 94
// and 106 bytes in all.
TEST(GetNextRecordTest, TheRecordToTheByte) {
  const std::string model = "QM-4055ci";
  const size_t n = model.size();
  std::string expected = Marker();
  auto be16 = [](uint32_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; };
  auto zeros = [](size_t count) { return std::string(count, '\0'); };
  uint8_t length[4];
  rms::WriteLittleEndian32(static_cast<uint32_t>(n + 85), length);
  expected.append(reinterpret_cast<const char*>(length), 4);
  // Two-byte values are written high byte first, unlike the length field: n + 72 is 81 here and
  // goes out as 0x00 0x51. The literals with zero bytes carry an explicit size, as they would
  // otherwise end at the first zero.
  expected += "+QMRSGETNEXT" + be16(n + 72) + std::string("\xFF\xF0\0\0\0\0\0\0", 8) + be16(4) + zeros(8) +
              std::string("\x02\x00\x01\x00", 4) + zeros(10) + be16(n) + be16(72) + zeros(2) + be16(n + 72) +
              be16(n + 72) + zeros(2) + be16(n + 72) + zeros(4) + std::string("\x00\x01", 2) + zeros(6) +
              std::string("\xFF\xFF\xFF\xFF", 4) + zeros(8) + model + "\r";
  EXPECT_EQ(GetNextRecord(model), expected);
  EXPECT_EQ(GetNextRecord(model).size(), 97 + n);
  // A 300-character name is written as its first 255 bytes.
  EXPECT_EQ(GetNextRecord(std::string(300, 'M')).size(), 97u + 255u);
}

// Exports the same book twice, first as the device's XML and then in the RMS form, and checks the
// files, the add-on's arguments and the way the dialog reports the end.
TEST_F(AddressBookRunTest, DownloadsInBothFormsFromADeviceWith2000Entries) {
  const std::string address = Fleet().Of("mfp").address;
  webtest::WebDevices web({SimAt(address, "mfpadmin", 2000)});
  ASSERT_TRUE(web.ok());
  const std::string rmd = InstallPath("book.RMD"), rms_file = InstallPath("book.RMS");
  EXPECT_EQ(ExportAddressBookThread(Job(address, kAddressBookRmd, rmd, "mfpadmin")), kBookDone);
  EXPECT_EQ(ReadFile(rmd), web.Data(address, 0));   // the device's XML as it is
  EXPECT_EQ(ExportAddressBookThread(Job(address, kAddressBookRms, rms_file, "mfpadmin")), kBookDone);
  const std::string file = ReadFile(rms_file);
  const std::string record = GetNextRecord(kModel);
  // Guards the subtraction below, which would wrap around for a file shorter than the record. The
  // get-next record has to close the file, after the add-on's own part.
  ASSERT_GT(file.size(), record.size());
  EXPECT_EQ(file.substr(file.size() - record.size()), record);
  // The add-on's own part holds the 2,000 entries; the number went with the export.
  EXPECT_NE(file.find(RmsExportNumber()), std::string::npos);
  EXPECT_NE(file.find("S" + address.substr(address.rfind('.') + 1) + "-K0-E2000"), std::string::npos);
  const std::vector<AddOnCall> calls = AddOnCalls();
  // Both exports ran the add-on, in this order, so calls[1] is the RMS one. AddOnCalls drops the
  // program name, which leaves IPD as the first argument.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].pipe);
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"IPD", address, kModel, "/RMSEXPORT", rms_file,
                                                     RmsExportNumber(), "/NOPWDGUI"}));
  // The download dialog: timer 330 every 500 ms, then its message.
  CAddressBookDownloadDlg dialog;
  dialog.job = Job(address, kAddressBookRms, rms_file, "mfpadmin");
  // The answer is queued before the dialog starts, so it is there whenever a tick below brings up
  // the message box.
  ui_.AnswerMessageBox(winkit::IDOK);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.Timers().TimerPeriod(CAddressBookDownloadDlg::kTimerId), 500);
  for (int i = 0; i < 3000 && !dialog.Ended(); ++i) {
    dialog.OnTimer(CAddressBookDownloadDlg::kTimerId);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100152"}));
  EXPECT_FALSE(dialog.Timers().IsTimerRunning(CAddressBookDownloadDlg::kTimerId));
}

// The faults sit in the device's web interface, so the add-on starts and fails only at its work.
// That gives separate results for export and import, unlike an add-on that cannot start, which
// gives kBookNotStarted.
TEST_F(AddressBookRunTest, AFailingAddOnAfterAnExportAndAnImport) {
  const std::string address = Fleet().Of("mfp").address;
  webtest::WebDevices web({SimAt(address, "mfpadmin", 5)});
  ASSERT_TRUE(web.ok());
  const std::string rms_file = InstallPath("book.RMS");
  ASSERT_EQ(ExportAddressBookThread(Job(address, kAddressBookRms, rms_file, "mfpadmin")), kBookDone);
  // The book as it was before the failing import; the comparison below shows that the failure left
  // it unchanged.
  const std::string before = web.Data(address, 0);
  web.SetFaults(address, R"([{"at": 0, "method": "GET", "fault": "http:500"}, {"at": 0, "method": "POST", "fault": "http:500"}])");
  EXPECT_EQ(ExportAddressBookThread(Job(address, kAddressBookRms, InstallPath("other.RMS"), "mfpadmin")), kBookExportFailed);
  EXPECT_EQ(ImportAddressBookThread(Job(address, kAddressBookRms, rms_file, "mfpadmin")), kBookImportFailed);
  EXPECT_EQ(web.Data(address, 0), before);
  // The dialog's message for the export.
  CAddressBookDownloadDlg dialog;
  dialog.job = Job(address, kAddressBookRmd, InstallPath("third.RMD"), "mfpadmin");
  web.SetFaults(address, R"([{"at": 0, "method": "GET", "fault": "http:500", "count": 0}])");
  ui_.AnswerMessageBox(winkit::IDOK);
  dialog.OnInitDialog();
  for (int i = 0; i < 3000 && !dialog.Ended(); ++i) {
    dialog.OnTimer(CAddressBookDownloadDlg::kTimerId);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100153"}));
}

// Uploads one file to three rows where the middle device does not answer, which must not keep the
// third from being served. The first device's 30 entries replace the two of the second, so both
// data sets end up equal.
TEST_F(AddressBookRunTest, AnUploadToThreeDevicesWithASilentOneAndAWrongPassword) {
  const std::string first = Fleet().Of("mfp").address, second = Fleet().Of("mfp", 1).address;
  webtest::WebDevices web({SimAt(first, "mfpadmin", 30), SimAt(second, "mfpadmin", 2)});
  ASSERT_TRUE(web.ok());
  const std::string rms_file = InstallPath("book.RMS");
  ASSERT_EQ(ExportAddressBookThread(Job(first, kAddressBookRms, rms_file, "mfpadmin")), kBookDone);
  // Forgets the export's run, so the log counts uploads only.
  ClearAddOnLog();
  const std::vector<AddressBookUploadTarget> targets = {
      {first, "one", kModel, "mfpadmin", ListedDeviceId(first)},
      {Fleet().silent_address, "silent", kModel, "mfpadmin", ""},
      {second, "two", kModel, "mfpadmin", ListedDeviceId(second)}};
  CAddressBookUploadDlg dialog;
  // The dialog holds a pointer to the targets; they are declared before it and so outlive it.
  dialog.targets = &targets;
  dialog.file = rms_file;
  dialog.kind = kAddressBookRms;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.Timers().TimerPeriod(CAddressBookUploadDlg::kTimerId), 400);
  EXPECT_EQ(dialog.progress_range, 3);
  RunUpload(dialog);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{Text(kBookDone), Text(kBookNoAnswer), Text(kBookDone)}));
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161120"));
  EXPECT_EQ(dialog.ok_text, winkit::GetCatalogString("MES000161110"));
  EXPECT_EQ(web.Data(second, 0), web.Data(first, 0));
  // The add-on never started for the silent address.
  const std::vector<AddOnCall> calls = AddOnCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args.at(1), first);
  EXPECT_EQ(calls[1].args.at(1), second);
  // A wrong password: refused by the device's password check before the add-on.
  EXPECT_EQ(ImportAddressBookThread(Job(second, kAddressBookRms, rms_file, "wrong")), kBookPasswordRefused);
  EXPECT_EQ(AddOnCalls().size(), 2u);
}

// Presses stop while the first upload is held inside the add-on. That upload runs to its own
// result, while the other two get the stopped text and never start the add-on.
TEST_F(AddressBookRunTest, AStopDuringTheFirstOfThreeWaitsForItsRealResult) {
  const std::string first = Fleet().Of("mfp").address;
  webtest::WebDevices web({SimAt(first, "mfpadmin", 3)});
  ASSERT_TRUE(web.ok());
  const std::string rms_file = InstallPath("book.RMS");
  ASSERT_EQ(ExportAddressBookThread(Job(first, kAddressBookRms, rms_file, "mfpadmin")), kBookDone);
  ClearAddOnLog();
  const std::vector<AddressBookUploadTarget> targets = {{first, "a", kModel, "mfpadmin", ListedDeviceId(first)},
                                                        {first, "b", kModel, "mfpadmin", ListedDeviceId(first)},
                                                        {first, "c", kModel, "mfpadmin", ListedDeviceId(first)}};
  // The hold must be in place before the dialog starts its first upload, or that upload could
  // finish before the stop.
  HoldAddOn();
  CAddressBookUploadDlg dialog;
  dialog.targets = &targets;
  dialog.file = rms_file;
  dialog.OnInitDialog();
  ASSERT_EQ(WaitForAddOnCalls(1).size(), 1u);   // the first add-on runs and waits
  // OnOk blocks this thread until the held upload ends, so another thread has to lift the hold;
  // without it nothing would end the wait. The 300 ms give the stop time to be requested first.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ReleaseAddOn();
  });
  EXPECT_FALSE(dialog.OnOk());   // the stop: waits for the current device
  release.join();
  EXPECT_TRUE(dialog.stop_requested);
  EXPECT_FALSE(dialog.running);
  const std::string stopped = winkit::Narrow(winkit::GetCatalogString("PRO000161119"));
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{Text(kBookDone), stopped, stopped}));
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161119"));
  // Stopped rows count as progress too, so the bar ends full at 3.
  EXPECT_EQ(dialog.progress_position, 3);
  EXPECT_EQ(AddOnCalls().size(), 1u);
  EXPECT_TRUE(dialog.OnOk());   // finished: OK closes
}

TEST_F(AddressBookRunTest, AWorkerThatCannotStartFailsItsRowAndEveryLaterOne) {
  const std::vector<AddressBookUploadTarget> targets = {{"127.0.2.1", "a", kModel, "", ""},
                                                        {"127.0.2.2", "b", kModel, "", ""}};
  CAddressBookUploadDlg dialog;
  dialog.targets = &targets;
  // Without a work function no upload can start. One tick is enough to give both rows the failed
  // text, and the run still ends with the same status text as the finished upload to three
  // devices.
  dialog.work = nullptr;
  dialog.OnInitDialog();
  dialog.OnTimer(CAddressBookUploadDlg::kTimerId);
  const std::string failed = winkit::Narrow(
      winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString("MES000161116")}));
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{failed, failed}));
  EXPECT_FALSE(dialog.running);
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161120"));
}

// Scans hand-made files directly first, then sends some through the worker to see where it stops.
// A damaged record spoils the whole file, even when the right model's record follows it.
TEST_F(AddressBookRunTest, DamagedAndForeignFilesStopBeforeTheAddOn) {
  const std::string entry = RmsRecord("PLNENTRY", "<ba:Entry/>");
  std::string long_name_record = GetNextRecord(std::string(255, 'Q'));
  // The first 50 bytes of the model's record hold 12 of head and length and only 38 of the 94
  // announced. A get-next length of 341 means 85 plus a 256-byte name and is refused, while 340
  // passes as a name of 255.
  const struct {
    const char* name;
    std::string content;
    int result;
  } cases[] = {
      {"no get-next record at all", entry + entry, kBookNoModelRecord},
      {"a get-next record of another model", entry + GetNextRecord("QP-2040dn"), kBookNoModelRecord},
      {"the model's record between others", entry + GetNextRecord(kModel) + entry, kBookDone},
      {"ends inside a record's body", entry + GetNextRecord(kModel).substr(0, 50), kBookFileDamaged},
      {"ends inside a length", entry + Marker() + "\x10", kBookFileDamaged},
      {"a length running past the end", entry + RmsRecord("PLNENTRY", "xy", 4000), kBookFileDamaged},
      {"a get-next length below 85", RmsRecord(Marker(), std::string(40, '\0')) + GetNextRecord(kModel), kBookFileDamaged},
      {"a get-next length above 2048", RmsRecord(Marker(), std::string(3000, 'Q')) + GetNextRecord(kModel),
       kBookFileDamaged},
      {"a get-next name above 255 bytes", RmsRecord(Marker(), std::string(85 + 256, 'Q')) + GetNextRecord(kModel),
       kBookFileDamaged},
      {"a name of 255 bytes is read", long_name_record + GetNextRecord(kModel), kBookDone},
  };
  for (const auto& c : cases) {
    const std::string path = InstallPath("case.RMS");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ScanForModelRecord(file, kModel), c.result) << c.name;
    std::fclose(file);
  }
  // Through the worker (the printer's empty password): the add-on never starts.
  std::ofstream(InstallPath("bad.RMS"), std::ios::binary) << entry + GetNextRecord(kModel).substr(0, 50);
  std::ofstream(InstallPath("foreign.RMS"), std::ios::binary) << entry;
  const std::string printer = Fleet().Of("printer").address;
  EXPECT_EQ(ImportAddressBookThread(Job(printer, kAddressBookRms, InstallPath("bad.RMS"), "")), kBookFileDamaged);
  EXPECT_EQ(ImportAddressBookThread(Job(printer, kAddressBookRms, InstallPath("foreign.RMS"), "")), kBookNoModelRecord);
  EXPECT_EQ(ImportAddressBookThread(Job(printer, kAddressBookRms, InstallPath("missing.RMS"), "")), kBookFileUnreadable);
  // The same foreign file gave kBookNoModelRecord above; kBookNoAnswer here shows that a silent
  // device decides the result before the file's content does.
  EXPECT_EQ(ImportAddressBookThread(Job(Fleet().silent_address, kAddressBookRms, InstallPath("foreign.RMS"), "")),
            kBookNoAnswer);
  // Kind 7 is neither of the two book forms used here, so the job ends before the add-on could be
  // started.
  EXPECT_EQ(ImportAddressBookThread(Job(printer, 7, InstallPath("foreign.RMS"), "")), kBookNotStarted);
  EXPECT_TRUE(AddOnCalls().empty());
}

TEST_F(AddressBookRunTest, AModelNameWithQuotesAndBackslashesIsOneArgument) {
  const std::string printer = Fleet().Of("printer").address;
  webtest::WebDevices web({SimAt(printer, "", 2)});
  ASSERT_TRUE(web.ok());
  const std::string model = "QP \"2040\\\" /RMDIMPORT \"x\\\\\" end\\";
  AddressBookTransferJob job = Job(printer, kAddressBookRmd, InstallPath("odd.RMD"), "");
  job.model = model;
  EXPECT_EQ(ExportAddressBookThread(job), kBookDone);
  const std::vector<AddOnCall> calls = AddOnCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"IPD", printer, model, "/RMDEXPORT", InstallPath("odd.RMD")}));
  // The empty password: no "/NOPWDGUI" and no pipe.
  EXPECT_FALSE(calls[0].pipe);
  EXPECT_EQ(AddOnCommandLine(ExportParts(printer, model, kAddressBookRmd, "f"), "").find("/NOPWDGUI"),
            std::string::npos);
  EXPECT_TRUE(ExportParts(printer, model, 2, "f").empty());
}

TEST_F(AddressBookRunTest, TheRemoteSetupIsStartedAndNotWaitedFor) {
  HoldAddOn();
  const auto started = std::chrono::steady_clock::now();
  RunRemoteSetup(Fleet().Of("mfp").address, kModel, "mfpadmin");
  const auto returned = std::chrono::steady_clock::now();
  // The call has already returned, but the new process may not have written its log line yet, so
  // the test waits for it.
  const std::vector<AddOnCall> calls = WaitForAddOnCalls(1);
  ASSERT_EQ(calls.size(), 1u);
  // The add-on still waits while the console went on.
  EXPECT_LT(returned - started, std::chrono::seconds(30));
  // Asked before the hold is lifted, as the process could be gone right after.
  EXPECT_EQ(plat::FindProcessesByName("addrbookedit").empty(), false);
  ReleaseAddOn();
  EXPECT_TRUE(calls[0].pipe);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"IPD", Fleet().Of("mfp").address, kModel, "/INITSEL", "2", "/NOPWDGUI"}));
  EXPECT_TRUE(ui_.MessageIds().empty());
  // An add-on that cannot start: PRO000000100.
  std::filesystem::remove(InstallPath("RSAddOn/addrbookedit"));
  // With the program file gone, the failure is reported in two ways: the remote setup shows a
  // message itself, while the export hands kBookNotStarted back to its caller.
  ui_.AnswerMessageBox(winkit::IDOK);
  RunRemoteSetup(Fleet().Of("mfp").address, kModel, "");
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000100"}));
  EXPECT_EQ(ExportAddressBookThread(Job(Fleet().Of("mfp").address, kAddressBookRmd, InstallPath("x.RMD"), "")),
            kBookNotStarted);
}

}  // namespace
}  // namespace fleetdesk_test
