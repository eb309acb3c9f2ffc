// The address-book add-on runner: the console never talks to a device about address books
// itself. It starts the add-on "RSAddOn/addrbookedit" below its program folder with the
// device, the model and the file as arguments (each exactly one argument, whatever it holds),
// hands it the password on its standard input, waits for it and checks the file: after an
// RMS export it appends its own get-next record naming the model, and before an RMS import
// it looks for that record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"

namespace fleetdesk {

// The file forms of a job.
inline constexpr int32_t kAddressBookRms = 0;
inline constexpr int32_t kAddressBookRmd = 1;

// Worker results.
inline constexpr int kBookDone = 0;
inline constexpr int kBookNoAnswer = 1;
inline constexpr int kBookPasswordRefused = 2;
inline constexpr int kBookExportFailed = 3;
inline constexpr int kBookImportFailed = 4;
inline constexpr int kBookFileDamaged = 5;
inline constexpr int kBookNoModelRecord = 6;
inline constexpr int kBookFileUnreadable = 7;
inline constexpr int kBookNotStarted = 8;

// The add-on, relative to the program folder.
inline constexpr char kAddressBookAddOn[] = "RSAddOn/addrbookedit.exe";
// The installation setting of the number that goes with every RMS export (18 digits).
inline constexpr char kRmsExportNumberValue[] = "RMS Export Number";
inline constexpr char kDefaultRmsExportNumber[] = "100000000000000001";
// A model name goes into the get-next record as at most this many ANSI bytes.
inline constexpr size_t kLongestRecordModel = 255;
// The get-next record's length field: the bytes after the fixed fields hold the name.
inline constexpr uint32_t kGetNextFixedLength = 85;
// The longest get-next record the import's reader holds.
inline constexpr uint32_t kLongestGetNextLength = 2048;

struct AddressBookTransferJob {
  std::string address;
  std::string model;
  int32_t kind = kAddressBookRms;
  std::string file;
  std::string password;
  std::string device_id;   // for the import's password check
};

// The setting's number; the default when it is missing or not 18 digits.
std::string RmsExportNumber();

// The add-on's arguments (after the program) for the uses below; "/NOPWDGUI" is added by
// AddOnArguments when the password is not empty. Empty when the kind is neither 0 nor 1.
std::vector<std::string> RemoteSetupParts(const std::string& address, const std::string& model);
std::vector<std::string> ExportParts(const std::string& address, const std::string& model, int32_t kind,
                                     const std::string& file);
std::vector<std::string> ImportParts(const std::string& address, const std::string& model, int32_t kind,
                                     const std::string& file);
// The program and the parts, with "/NOPWDGUI" for a non-empty password.
std::vector<std::string> AddOnArguments(const std::vector<std::string>& parts, const std::string& password);
// The same as one command line (platform rules); never holds the password.
std::string AddOnCommandLine(const std::vector<std::string>& parts, const std::string& password);

// Starts the add-on; with a non-empty password its standard input is a pipe holding the
// password's ANSI bytes (at most 255, no terminator), closed after them. The console's own
// standard input never changes. false when it cannot be started.
bool StartAddOnProcess(const std::vector<std::string>& parts, const std::string& password,
                       plat::ProcessHandle* process);

// Starts the remote setup and returns at once; PRO000000100 when it cannot start.
void RunRemoteSetup(const std::string& address, const std::string& model, const std::string& password);

// The workers: their result codes above.
int ExportAddressBookThread(const AddressBookTransferJob& job);
int ImportAddressBookThread(const AddressBookTransferJob& job);

// Writes one get-next record at the file's position; false when the write failed.
bool AppendGetNextRecord(const std::string& model, FILE* file);
// The record's bytes (97 + n, n the model's ANSI length up to 255).
std::string GetNextRecord(const std::string& model);
// Scans an RMS file for a get-next record of the model: 0 when one is there, 6 when none,
// 5 when the file is damaged (a head, length or body cannot be read, a get-next record
// whose length is below 85 or above 2048, or whose name part is above 255 bytes).
int ScanForModelRecord(FILE* file, const std::string& model);

}  // namespace fleetdesk
