// What the paramtool engine's source files share: texts as paramtool and the libraries take
// them, the engine's message boxes, a paramtool run (paramtool_run.cpp), the print-server
// pages the engine reads itself (print_server_pages.cpp) and the report of a page's send
// (send_results_report.cpp). Only the engine's own files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf::paramtool_parts {

// Characters of a device id as paramtool and the libraries take it.
inline constexpr size_t kDeviceIdChars = 39;

// The text in UTF-8, cut to `limit` bytes.
std::string Narrow(const std::u16string& text, size_t limit);

// The catalog text of `id` in a plain box.
void ShowCatalogBox(const char* id);
// A plain warning box with the configurator's title; `id` names the catalog text it shows.
void ShowWarning(const std::u16string& text, const char* id = "");
void ShowCatalogWarning(const char* id);

// ---- a paramtool run ----

// The program a run starts (a test names a stand-in program).
std::string& ParamtoolProgram();
// The installation's read community, as opsbridge hands it out.
std::string ReadCommunity();

// What a paramtool run needs beyond its file: the device and the secret.
struct RunTarget {
  const DeviceRecord* record = nullptr;
  std::u16string deviceId;
  bool sendIpv4 = true;      // false: a read or page send of an IPX-only device
  std::string secretHex;     // two lower-case digits a byte; empty: no " -p "
};

std::vector<std::string> CommandLine(const char* mode, const std::string& file,
                                     const std::vector<std::string>& page_pieces,
                                     const RunTarget& target);
// The secret as paramtool reads it: the bytes in the ANSI code page as hex digits.
std::string SecretHex(const std::string& ansi);
// The print server's password as a secret; empty for any other kind of device.
std::string PasswordSecret(const DeviceRecord& record, const std::u16string& password);

enum class RunOutcome { kNotStarted, kNoAnswer, kFailed, kDone };

// `failure_code` takes paramtool's exit code of a failed run (kUnknownEnd when it ended
// without one).
inline constexpr int kUnknownEnd = 0;
RunOutcome RunParamtool(const std::vector<std::string>& args, const std::string& secret_hex,
                        int* failure_code = nullptr);

// What a failed paramtool run tells the person: only a library it could not load is the SNMP
// components' failure; any other end says the program failed, with its code.
const char* ParamtoolFailureId(int code);
std::u16string ParamtoolFailureText(int code);
void ShowParamtoolFailure(int code);

// ---- print-server pages ----

// The engine's own reads of a print-server page, into a result file read like paramtool's:
// the page's settings (the page number as instance), the server's own items, its port table.
int ReadPrintServerPage(const DeviceRecord& record, InterTreeNode* page, const std::string& file,
                        int32_t access_mode, const uint8_t* profile);

// ---- the report of a page's send ----

// Each item sent keeps its value in the device list; the refused ones are told in one box,
// those with notices of their own in one box each.
void ReportPageResults(const std::u16string& device_id, InterTreeNode* page);

}  // namespace unitconf::paramtool_parts
