/*
 * Builds the CSV reports of a run and writes them where the person chose or into the documents
 * folder. ErrorReportText picks the header and lines by report kind; the line builders translate
 * status and result codes into catalog texts and pass their fields through Join, which quotes
 * them. An empty line from a builder means that the device has nothing to report, and AddLine
 * drops it.
 */
#include "fleetdesk/firmware/autoupdate/error_report.h"

#include <cerrno>
#include <cstring>

#include "fleetdesk/console_helpers.h"
#include "platform/replace_file.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace fleetdesk::autofirm {

namespace {

std::string Text(const char* id) { return winkit::Narrow(winkit::GetCatalogString(id)); }

// "MES000161115" (a "failed: %s" format) with the text of the reason.
std::string FailedWith(const char* reason_id) {
  return winkit::Narrow(winkit::FormatText(winkit::GetCatalogString("MES000161115"),
                                           {winkit::GetCatalogString(reason_id)}));
}

std::string OtherCode(const char* format_id, int32_t value) {
  return winkit::Narrow(winkit::FormatText(u"%s (%d)", {winkit::GetCatalogString(format_id), value}));
}

// Groups the codes by range: -200 to -204 share one text and -100 to -103 another. A code outside
// the known ones, say -150, gets the general text with the number in brackets.
std::string StatusText(int32_t status) {
  if (status == kStatusTableRead || status == kStatusNoTable) return Text("MES000230004");
  if (status <= -200 && status >= -204) return Text("MES000230012");
  if (status <= -100 && status >= -103) return Text("MES000230011");
  return OtherCode("PRO000100026", status);
}

std::string AddressText(const std::string& ipv4) {
  if (ipv4.compare(0, 7, "169.254") == 0) return Text("MES000006001");
  if (ipv4 == "192.0.0.192") return Text("MES000006000");
  return ipv4;
}

// The order of the tests decides the text: a refused plain path outranks the rest, then a device
// that was not selected, then the version check. The result code counts only for a newer file of a
// selected device, because other files were not sent.
std::string FileResultText(const AutoFirmDeviceInfo& device, const FirmwareFileInfo& file) {
  if (file.plain_path_refused) return Text("MES000230018");
  if (device.selected == 0) return Text(device.needs_update != 0 ? "PRO000100030" : "MES000210400");
  if (file.version_check == kVersionCurrent) return Text("MES000210400");
  if (file.version_check == kVersionIncomplete) return Text("MES000230010");
  if (file.version_check != kVersionNewer) return OtherCode("PRO000100026", file.version_check);
  switch (file.result) {
    case 0: return Text("MES000161110");
    case 1:
    // A stop during the send (1) and a stop noticed by the run itself (kFileCancelled, -4) read
    // the same.
    case -4: return Text("PRO000100030");
    case 2: return FailedWith("MES000161112");
    case 3: return FailedWith("MES000161113");
    case 4: return FailedWith("MES000161117");
    case 5: return FailedWith("PRO000100028");
    case 6: return FailedWith("PRO000000107");
    case 7: return FailedWith("PRO000000110");
    case 8: return FailedWith("PRO000000112");
    case 301: case 302: case 303: case 401: case 407: case -1: case -2: case -3:
      return FailedWith("MES000230012");
    default:
      return winkit::Narrow(winkit::FormatText(winkit::GetCatalogString("MES000161115") + u" (%d)",
                                               {winkit::GetCatalogString("PRO000100026"), file.result}));
  }
}

std::string Join(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    // An empty line means the first field: a quoted field is at least two characters long, so even
    // an empty first field gets its comma after it.
    if (!line.empty()) line += ',';
    line += QuoteCsvField(field);
  }
  return line;
}

std::string DeviceHeader() {
  return Join({Text("MES000001007"), Text("MES000001002"), Text("MES000001004"), Text("MES000001009"),
               Text("MES000001011"), Text("MES000161100")});
}

std::string FileHeader() {
  return Join({Text("MES000001007"), Text("MES000001002"), Text("MES000001004"), Text("MES000001009"),
               Text("MES000001011"), Text("MES000070034"), Text("MES000230007"), Text("MES000230008"),
               Text("MES000230009")});
}

void AddLine(std::string* text, const std::string& line) {
  if (!line.empty()) *text += line + "\r\n";
}

}  // namespace

// Doubles the quotes inside, as CSV needs: 5" tray becomes "5"" tray". Commas and line breaks need
// no more than the surrounding quotes.
std::string QuoteCsvField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Returns an empty text for a device that answered and had no path refused. A refused path takes
// precedence over the status text.
std::string FormatDeviceReportLine(const AutoFirmDeviceInfo& device) {
  const bool refused = device.status == kStatusAnswered && HasRefusedPlainPath(device);
  if (device.status == kStatusAnswered && !refused) return "";
  return Join({device.model_name, device.node_name, AddressText(device.ipv4), device.list_text9,
               device.list_text11, refused ? Text("MES000230018") : StatusText(device.status)});
}

std::string FormatFileReportLine(const AutoFirmDeviceInfo& device, const FirmwareFileInfo& file) {
  return Join({device.model_name, device.node_name, device.ipv4, device.list_text9, device.list_text11,
               FileResultText(device, file), file.firmware_id, file.current_version, file.latest_version});
}

std::string ErrorReportText(int32_t kind, const std::vector<AutoFirmDeviceInfo>& devices) {
  std::string text;
  AddLine(&text, kind == kReportFiles ? FileHeader() : DeviceHeader());
  for (const AutoFirmDeviceInfo& device : devices) {
    if (kind == kReportFiles) {
      // A device without files still gets a line of its own here, the shorter device line with its
      // status, unless that line is empty.
      if (device.files.empty()) AddLine(&text, FormatDeviceReportLine(device));
      for (const FirmwareFileInfo& file : device.files) AddLine(&text, FormatFileReportLine(device, file));
    } else if (kind == kReportAllDevices || device.status < 0 || HasRefusedPlainPath(device)) {
      AddLine(&text, FormatDeviceReportLine(device));
    }
  }
  return text;
}

int WriteErrorReport(int32_t kind, const std::vector<AutoFirmDeviceInfo>& devices, const std::string& path) {
  const std::string target = path.empty() ? GetMyDocumentsFolder() + "/" + kErrorReportName : path;
  // Cleared first so that a failure which sets no errno is told apart from an old value; then the
  // message shows the code instead of a system text.
  errno = 0;
  if (plat::ReplaceFileContents(target, ErrorReportText(kind, devices), plat::FileAccess::kUserChoice) != 0) {
    const int error = errno;
    std::u16string message = winkit::GetCatalogString("MES000161113");
    message += error != 0 ? u" : " + winkit::Widen(std::strerror(error))
                          : winkit::FormatText(u" : code=%d", {error});
    winkit::ShowTextMessage(message, winkit::MB_OK | winkit::MB_ICONWARNING, "MES000161113");
    return -1;
  }
  winkit::OpenForPersonOrTell(target);
  return 0;
}

// The row text after a send. Result 1, the stopped transfer, is shown without the "failed" format;
// codes outside 1 to 7 share a general text without their number.
std::u16string FirmwareSendResultText(int32_t result) {
  const char* reason = nullptr;
  switch (result) {
    case 1: return winkit::GetCatalogString("PRO000100030");
    case 2: reason = "MES000161112"; break;
    case 3: reason = "MES000161113"; break;
    case 4: reason = "MES000161117"; break;
    case 5: reason = "PRO000100028"; break;
    case 6: reason = "PRO000000107"; break;
    case 7: reason = "PRO000000110"; break;
    default: return winkit::GetCatalogString("MES000161116");
  }
  return winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString(reason)});
}

}  // namespace fleetdesk::autofirm
