/*
 * Writes a run's result files as plain text and reports a failed write or close through the
 * returned flag.
 */
#include "result_files.h"

#include <cstdio>

#include "common/user_folder.h"
#include "kernel_names.h"

namespace discover {

bool WriteAddedDevicesFile(const std::string& path, const std::vector<AddedDevice>& devices) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  for (const AddedDevice& d : devices) {
    ok = ok && std::fprintf(file, "%s,%s\n", d.address.c_str(), d.mac.c_str()) > 0;
  }
  // fclose stands first so that the file is closed even after a failed write; buffered data may
  // reach the disk, or fail to, only here.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

void RemoveErrorReport() { Get_UserFolder().Remove(kErrorReportFile); }

std::string FormatEntryError(const EntryError& error) {
  std::string line;
  if (error.line > 0) line = "line " + std::to_string(error.line) + ": ";
  return line + "\"" + error.text + "\": " + error.reason;
}

bool WriteErrorReport(const std::vector<EntryError>& errors) {
  // Without errors no file is created, and an earlier report stays unless RemoveErrorReport ran
  // before.
  if (errors.empty()) return true;
  FILE* file = Get_UserFolder().Open(kErrorReportFile, "wb");
  if (file == nullptr) return false;
  bool ok = std::fputs("Entries that could not be added:\n", file) >= 0;
  for (const EntryError& e : errors) {
    ok = ok && std::fprintf(file, "%s\n", FormatEntryError(e).c_str()) > 0;
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace discover
