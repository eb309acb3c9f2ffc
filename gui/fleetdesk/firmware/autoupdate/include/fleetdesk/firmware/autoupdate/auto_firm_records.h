// The records of one automatic firmware update run ("Load Firmware (Auto check)"): one
// AutoFirmDeviceInfo per selected device with its firmware table (AutoFirmModelInfo) and
// the service's answers (FirmwareFileInfo), the result map of the files to download (one
// FirmwareDownloadEntry per distinct path), the firmware category list, and the run
// context CAutoFirmLoad that every dialog of the run shares. Nothing of them is stored.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fleetdesk::autofirm {

// Query statuses of a device.
inline constexpr int32_t kStatusNotQueried = 0;
inline constexpr int32_t kStatusTableRead = 1;
inline constexpr int32_t kStatusAnswered = 2;
inline constexpr int32_t kStatusSnmpFailed = -100;
inline constexpr int32_t kStatusNoAccessModes = -101;
inline constexpr int32_t kStatusSilent = -102;
inline constexpr int32_t kStatusNoTable = -104;
inline constexpr int32_t kStatusOpenFailed = -200;
inline constexpr int32_t kStatusSendFailed = -201;
inline constexpr int32_t kStatusAnswerUnreadable = -202;
inline constexpr int32_t kStatusAnswerUnanalysed = -203;
inline constexpr int32_t kStatusNoAnswer = -204;

// Report types of a query run.
inline constexpr int32_t kReportAnswered = 0;
inline constexpr int32_t kReportCancelled = 1;
inline constexpr int32_t kReportServiceFailed = -1;
inline constexpr int32_t kReportNothingNeeded = -2;
inline constexpr int32_t kReportPhaseFailed = -4;
inline constexpr int32_t kReportNoTable = -5;
inline constexpr int32_t kReportNoDevice = -6;

// Version checks of an answer.
inline constexpr int32_t kVersionNewer = 0;
inline constexpr int32_t kVersionCurrent = 1;
inline constexpr int32_t kVersionIncomplete = 2;

// Download states of a file of the run.
inline constexpr int32_t kDownloadNew = 0;
inline constexpr int32_t kDownloadSizeKnown = 1;
inline constexpr int32_t kDownloadDone = 2;
inline constexpr int32_t kDownloadSizeFailed = -1;
inline constexpr int32_t kDownloadFailed = -2;

// The device's own description of its firmware.
struct AutoFirmModelInfo {
  std::string model;    // "MODEL"
  std::string serial;   // "SERIAL"
  std::string spec;     // "SPEC"
  std::vector<std::pair<std::string, std::string>> firmware;   // ("FIRMID", "FIRMVER") in table order
};

// One answer of the update service for one firmware pair of one device.
struct FirmwareFileInfo {
  int32_t version_check = kVersionIncomplete;
  std::string firmware_id;
  std::string memory_version;
  std::string latest_version;
  std::string path;            // only with version check 0 and a complete answer
  int32_t download_time = 0;   // ms; the restart time of the file's category
  std::string current_version;
  int32_t result = 0;          // outcome of the update of this file
  // The service offered a newer file at a plain http:// address, which this installation
  // does not download: the person is told, since the device otherwise looks up to date.
  bool plain_path_refused = false;
};

struct AutoFirmDeviceInfo {
  std::string node_name;
  std::string ipv4;
  std::string ipx;
  std::string model_name;
  std::string list_text9;    // shown under "MES000001009"
  std::string list_text11;   // shown under "MES000001011"
  std::string device_id;     // 39 characters; the last 12 follow the address
  std::string mac;           // 12 lower-case hexadecimal digits
  int32_t status = kStatusNotQueried;
  int32_t selected = 0;
  int32_t password_mode = 0;        // 0 unknown, 1 the empty password, 2 the entered one
  int32_t reachability_check = 0;   // 1 once the device's first file was handled
  AutoFirmModelInfo model;
  std::vector<FirmwareFileInfo> files;
  int32_t needs_update = 0;
};

struct FirmwareDownloadEntry {
  std::string path;
  std::string local_file;
  int32_t size = 0;
  int32_t state = kDownloadNew;
};

// path -> entry, in exact text order: one entry (and one download) per distinct file.
using FirmwareResultMap = std::map<std::string, FirmwareDownloadEntry>;
// (firmware id as the service names it, restart time) per firmware category: "MAIN",
// then "PCLPS", then the others in text order.
using FirmwareCategoryList = std::vector<std::pair<std::string, int32_t>>;

// The run context every dialog of the run shares. The containers belong to the command.
class CAutoFirmLoad {
 public:
  CAutoFirmLoad();

  std::vector<AutoFirmDeviceInfo>* devices = nullptr;
  FirmwareResultMap* result_map = nullptr;
  FirmwareCategoryList* categories = nullptr;
  int32_t report_type = kReportAnswered;
  std::string password;         // never traced
  uint8_t password_given = 0;
  int32_t plain_http = 0;       // the console's flag "AutoFirmLoadHTTP"

  // Takes the three containers of another context.
  void ShareContainers(const CAutoFirmLoad& from);

  // Asks the update service about one firmware pair of the device (answer_wanted) or
  // reports a finished update (not answer_wanted); service_client.cpp. 0 done (also when
  // the service sent nothing), -1 failed with the device's status telling why.
  int SendXML(const std::pair<std::string, std::string>& pair, int inspect, int log_number,
              int answer_wanted, AutoFirmDeviceInfo* device);
};

// The console's flags the run reads; set by the command before the run.
struct AutoFirmFlags {
  bool plain_http = false;   // "AutoFirmLoadHTTP"
  bool inspect = false;      // "AutoFirmLoadInspect"
};
void SetAutoFirmFlags(const AutoFirmFlags& flags);
AutoFirmFlags GetAutoFirmFlags();

// True when the service offered the device a file that was refused for its plain http://
// address; for a list, when any device has such a file.
bool HasRefusedPlainPath(const AutoFirmDeviceInfo& device);
bool HasRefusedPlainPath(const std::vector<AutoFirmDeviceInfo>& devices);

// Orders the categories: "MAIN", "PCLPS", then the rest in text order.
FirmwareCategoryList OrderCategories(const std::map<std::string, std::pair<std::string, int32_t>>& per_id);

}  // namespace fleetdesk::autofirm
