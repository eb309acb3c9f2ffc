// The files of the settings transfer: import files read whole, export files written owner-only
// (a key pair may be among them), the status block of a device's reply, and the name of a
// device's export folder.
#pragma once

#include <string>

namespace fleetdesk {

// An import or export file larger than this counts as unreadable.
inline constexpr long long kMaxImportFileBytes = 16LL * 1024 * 1024;

// Reads an import file whole. 0; -1 not XML; -2 missing; -3 unreadable or above the limit;
// -4 empty; -5 no XML 1.0 declaration; -6 nothing before the first zero byte.
int LoadImportFile(const std::string& path, std::string* content);

// The status block of a device's reply. 0 when the first "status" is 100; -1 not XML; -2 no
// "status" element; -3 a device-reported failure with *status and, when the failing
// element's parent's first child holds a number, *location (both -1 otherwise).
int ParseStatusReply(const std::string& reply, int* location, int* status);

// "<!-- Pelorin Export File=<file name> -->", appended to a data set without a line break.
std::string ExportComment(int kind);

// Writes data as the kind's file in folder (made, one level, owner-only when new). The full
// path, or "" for a kind outside 0..10 or a failure.
std::string SaveExportFile(const std::string& folder, int kind, const std::string& data);

// One folder name from the device's serial number and model name ("<serial>_<model>"): path
// separators, control characters and a leading dot are encoded as "%XX", so that the name
// always stays one folder directly inside the folder it is joined to.
std::string DeviceFolderName(const std::string& serial, const std::string& model);

// Makes a folder that did not exist before (owner only): `path`, else `path`-2, -3, ...; the
// path made, or empty. An existing folder is never taken over, so what it holds stays.
std::string MakeNewFolder(const std::string& path);

}  // namespace fleetdesk
