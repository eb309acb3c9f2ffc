/*
 * Moves address books between a device and a file by running an external add-on, and prepares or
 * checks the file around that run. An export runs the add-on first and then, for the RMS kind,
 * appends a record naming the model; an import checks the device password, looks for that same
 * record in the file and only then runs the add-on. The argument lists are built separately from
 * the process start, and a password travels as process input, not as an argument. The two thread
 * functions report through kBook result codes.
 */
#include "fleetdesk/transfer/address_book_job.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/rms_records.h"
#include "fleetdesk/transfer/device_password.h"
#include "platform/registry.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr size_t kLongestAnsiText = 255;
constexpr size_t kLongestAnsiPath = 260;
constexpr size_t kRmsNumberDigits = 18;
constexpr char kGetNextTag[] = "+QMRSGETNEXT";
constexpr size_t kGetNextTagSize = 12;
// Offset of the name within the L bytes that follow the length (tag and fixed fields).
constexpr size_t kNameOffsetInBody = 84;

// Cuts by bytes, not characters, so a multi-byte character at the limit can be split.
std::string Ansi(const std::string& text, size_t longest) { return text.substr(0, longest); }

void PutBigEndian16(uint32_t value, uint8_t* at) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Opened for reading and writing, untranslated.
File OpenBookFile(const std::string& path) { return File(std::fopen(Ansi(path, kLongestAnsiPath).c_str(), "r+b")); }

bool ReadExactly(FILE* file, void* to, size_t size) { return std::fread(to, 1, size, file) == size; }

// Runs the add-on to its end: its exit code, or false when it did not start.
bool RunAddOn(const std::vector<std::string>& parts, const std::string& password, int* exit_code) {
  plat::ProcessHandle process;
  if (!StartAddOnProcess(parts, password, &process)) return false;
  return plat::WaitProcess(&process, -1, exit_code) == 0;
}

std::vector<std::string> FileParts(const std::string& address, const std::string& model, const char* action,
                                   const std::string& file) {
  return {"IPD", address, model, action, Ansi(file, kLongestAnsiPath)};
}

}  // namespace

// Falls back to the default when the stored value is absent or is not exactly 18 decimal digits,
// so the add-on receives a well-formed number whatever the registry holds.
std::string RmsExportNumber() {
  std::string number;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kRmsExportNumberValue, &number) != plat::kRegOk ||
      number.size() != kRmsNumberDigits ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    number = kDefaultRmsExportNumber;
  }
  return number;
}

std::vector<std::string> RemoteSetupParts(const std::string& address, const std::string& model) {
  return {"IPD", address, model, "/INITSEL", "2"};
}

// An empty list means a kind that is neither RMD nor RMS, and callers take it as "do not start".
// The RMS list is one part longer than the RMD list: "IPD", address, model, "/RMSEXPORT", file,
// number.
std::vector<std::string> ExportParts(const std::string& address, const std::string& model, int32_t kind,
                                     const std::string& file) {
  if (kind == kAddressBookRmd) return FileParts(address, model, "/RMDEXPORT", file);
  if (kind != kAddressBookRms) return {};
  std::vector<std::string> parts = FileParts(address, model, "/RMSEXPORT", file);
  parts.push_back(RmsExportNumber());
  return parts;
}

std::vector<std::string> ImportParts(const std::string& address, const std::string& model, int32_t kind,
                                     const std::string& file) {
  if (kind == kAddressBookRmd) return FileParts(address, model, "/RMDIMPORT", file);
  if (kind == kAddressBookRms) return FileParts(address, model, "/RMSIMPORT", file);
  return {};
}

std::vector<std::string> AddOnArguments(const std::vector<std::string>& parts, const std::string& password) {
  std::vector<std::string> args = {kAddressBookAddOn};
  args.insert(args.end(), parts.begin(), parts.end());
  // Only the switch depends on the password; the password itself is not put into the arguments, so
  // the joined command line does not show it either.
  if (!password.empty()) args.push_back("/NOPWDGUI");
  return args;
}

std::string AddOnCommandLine(const std::vector<std::string>& parts, const std::string& password) {
  return plat::JoinCommandLine(AddOnArguments(parts, password));
}

bool StartAddOnProcess(const std::vector<std::string>& parts, const std::string& password,
                       plat::ProcessHandle* process) {
  if (parts.empty()) return false;
  // Each part is one argument of the add-on: no quoting of ours can be broken by a name.
  const std::vector<std::string> args = AddOnArguments(parts, password);
  // Without a password there is no input to hand over and no switch in the arguments, so the plain
  // start is used.
  if (password.empty()) return plat::StartProcess(args, process) == 0;
  std::string input = Ansi(password, kLongestAnsiText);
  const bool started = plat::StartProcessWithInput(args, input, process) == 0;
  // Only this cut copy is wiped; the caller remains responsible for its own string.
  WipePassword(&input);
  return started;
}

void RunRemoteSetup(const std::string& address, const std::string& model, const std::string& password) {
  plat::ProcessHandle process;
  if (!StartAddOnProcess(RemoteSetupParts(address, model), password, &process)) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    return;
  }
  // Not waited for: the remote setup runs on its own; its end is collected so that no
  // finished add-on lingers.
  plat::ReleaseProcess(&process);
}

int ExportAddressBookThread(const AddressBookTransferJob& job) {
  const std::vector<std::string> parts = ExportParts(job.address, job.model, job.kind, job.file);
  if (parts.empty()) return kBookNotStarted;
  int exit_code = 0;
  if (!RunAddOn(parts, job.password, &exit_code)) return kBookNotStarted;
  // Opened after the add-on has ended, because "r+b" does not create a file: a null result means
  // the export left nothing behind.
  File file = OpenBookFile(job.file);
  if (file == nullptr || exit_code != 0) return kBookExportFailed;
  if (job.kind == kAddressBookRms) {
    if (std::fseek(file.get(), 0, SEEK_END) != 0 || !AppendGetNextRecord(job.model, file.get()))
      return kBookExportFailed;
  }
  // Closed by hand instead of by the File destructor, because fclose can still report a failed
  // write and that would otherwise be lost.
  return std::fclose(file.release()) == 0 ? kBookDone : kBookExportFailed;
}

int ImportAddressBookThread(const AddressBookTransferJob& job) {
  const std::string address = Ansi(job.address, kLongestAnsiText);
  std::string password = Ansi(job.password, kLongestAnsiText);
  // Asked before the file is touched, so that a silent device or a refused password is reported as
  // such and not as a failed import.
  const int check = CheckDevicePassword(address.c_str(), password.c_str(), job.device_id.c_str(), nullptr);
  WipePassword(&password);
  if (check == kPasswordNoAnswer) return kBookNoAnswer;
  if (check == kPasswordWrong) return kBookPasswordRefused;
  if (check != kPasswordAccepted) return kBookNotStarted;
  {
    // The inner block closes the file before the add-on is started on it.
    File file = OpenBookFile(job.file);
    if (file == nullptr) return kBookFileUnreadable;
    if (job.kind == kAddressBookRms) {
      // Only RMS files carry the model record, so RMD files go to the add-on after no more than
      // the open test.
      const int scan = ScanForModelRecord(file.get(), job.model);
      if (scan != 0) return scan;
    }
  }
  const std::vector<std::string> parts = ImportParts(job.address, job.model, job.kind, job.file);
  if (parts.empty()) return kBookNotStarted;
  int exit_code = 0;
  if (!RunAddOn(parts, job.password, &exit_code)) return kBookNotStarted;
  return exit_code == 0 ? kBookDone : kBookImportFailed;
}

// Builds the record that ScanForModelRecord later looks for. For a 10-byte model name the record
// has 107 bytes: the marker at 0, the length 95 at 8, the tag at 12, the name at 96 and a closing
// 0x0D at 106.
std::string GetNextRecord(const std::string& model) {
  const std::string name = Ansi(model, kLongestRecordModel);
  const uint32_t n = static_cast<uint32_t>(name.size());
  // Zero-filled, so the offsets not written below stay 0.
  std::string record(97 + n, '\0');
  auto* r = reinterpret_cast<uint8_t*>(record.data());
  std::memcpy(r, rms::kGetNextMarker, rms::kHeadSize);
  // The length counts what follows its own four bytes. It is little-endian, while the 16-bit
  // fields after the tag are big-endian.
  rms::WriteLittleEndian32(n + kGetNextFixedLength, r + 8);
  std::memcpy(r + 12, kGetNextTag, kGetNextTagSize);
  PutBigEndian16(n + 72, r + 24);
  // The marker a second time, with its bytes in reverse order.
  for (int i = 0; i < 8; ++i) r[26 + i] = rms::kGetNextMarker[7 - i];
  PutBigEndian16(4, r + 34);
  r[44] = 2;
  r[46] = 1;
  PutBigEndian16(n, r + 58);
  PutBigEndian16(72, r + 60);
  PutBigEndian16(n + 72, r + 64);
  PutBigEndian16(n + 72, r + 66);
  PutBigEndian16(n + 72, r + 70);
  r[77] = 1;
  std::memset(r + 84, 0xFF, 4);
  std::memcpy(r + 96, name.data(), n);
  r[96 + n] = 0x0D;
  return record;
}

bool AppendGetNextRecord(const std::string& model, FILE* file) {
  const std::string record = GetNextRecord(model);
  // Flushed at once, so that a full disk shows up here and not only when the file is closed.
  return std::fwrite(record.data(), 1, record.size(), file) == record.size() && std::fflush(file) == 0;
}

// Walks the file record by record and returns 0 when one names the model. It does not stop at the
// first match, so damage further on is still found. An empty file is not damaged; it simply has no
// model record.
int ScanForModelRecord(FILE* file, const std::string& model) {
  const std::string wanted = Ansi(model, kLongestRecordModel);
  if (std::fseek(file, 0, SEEK_END) != 0) return kBookFileDamaged;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return kBookFileDamaged;
  bool seen = false;
  for (;;) {
    uint8_t head[rms::kHeadSize];
    const size_t got = std::fread(head, 1, sizeof head, file);
    // The end of the file is clean only exactly between two records; one to seven stray bytes fall
    // through to the damaged result.
    if (got == 0 && std::feof(file)) break;
    uint8_t length_bytes[rms::kLengthSize];
    if (got != sizeof head || !ReadExactly(file, length_bytes, sizeof length_bytes)) return kBookFileDamaged;
    const uint32_t length = rms::ReadLittleEndian32(length_bytes);
    const long at = std::ftell(file);
    // A length that runs past the end of the file cannot be skipped or read.
    if (at < 0 || length > static_cast<unsigned long>(size - at)) return kBookFileDamaged;
    if (std::memcmp(head, rms::kGetNextMarker, rms::kHeadSize) != 0) {
      // Records with another marker are skipped by their length, without a look at their content.
      if (std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0) return kBookFileDamaged;
      continue;
    }
    // The record's name part is L - 85 bytes: a length outside 85..2048, or a name above
    // 255 bytes, is no record the reader holds.
    if (length < kGetNextFixedLength || length > kLongestGetNextLength ||
        length - kGetNextFixedLength > kLongestRecordModel)
      return kBookFileDamaged;
    std::string body(length, '\0');
    if (!ReadExactly(file, body.data(), length)) return kBookFileDamaged;
    // The name starts at 84 because the body excludes the 12 bytes of marker and length: 96 in the
    // whole record less 12. A name that merely begins with the wanted model does not match.
    if (body.compare(kNameOffsetInBody, length - kGetNextFixedLength, wanted) == 0 &&
        length - kGetNextFixedLength == wanted.size())
      seen = true;
  }
  return seen ? 0 : kBookNoModelRecord;
}

}  // namespace fleetdesk
