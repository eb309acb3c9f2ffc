// LogDevice: one device of the log device list with its texts and its two files in the folder
// of its group: the status log "<id>.sal" (its texts, status_log.h) and the MIB log "<id>.mbl"
// (the collected records, log_history_file.h).
//
// The destructor writes the status log unless the saved flag is set, so every call that
// builds the devices keeps their status logs up to date. A device whose identifier could name
// a file outside its folder is never built (Init fails), and no file is made, renamed or
// removed unless the group folder is a real folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collected_log.h"

namespace jobledger {

// The message texts of the old-version log output, read once per output.
struct OldVersionTexts {
  std::string caption;  // the seven column captions joined by ","
  std::string title;    // the title of the stored records
};

class LogDevice {
 public:
  LogDevice() = default;
  ~LogDevice();
  LogDevice(const LogDevice&) = delete;
  LogDevice& operator=(const LogDevice&) = delete;

  // Binds what a device asks of the device list store and the device data catalog (once per
  // process). 0 or -1.
  static int BindLibraries();

  void SetFolder(const std::string& folder) { folder_ = folder; }
  void SetHistoryLimit(int32_t limit) { history_limit_ = limit; }
  void SetExtendedItems(bool on) { extended_items_ = on ? 1 : 0; }

  // Takes the identifier (refused when it could name a file outside the folder), loads the
  // status log and, when that fails or force is set, fills the texts from the device list
  // store and writes the status log. 0 or -1.
  int Init(const std::string& device_id, int force);

  int LoadStatuslog();
  int SaveStatuslog();
  // Fills identity and texts from the device list store. 0, or -1 when the device is not
  // listed there (the saved flag is then set) or the catalog cannot be asked.
  int SetDeviceID();

  // The device kept its MAC but got a new identifier: renames both files to the new name
  // (never over an existing file) and takes every text that is not null. 0.
  int ChangeDeviceID(const std::string& new_id, const char* name, const char* model,
                     const char* location, const char* contact, const char* serial,
                     const char* ip, const char* mac);

  // One collection of the device's log, appended to the MIB log. 0 or -1.
  int Collect();
  // Appends a collected record (the second half of Collect). 0 or -1.
  int AppendCollected(const CollectedLog& log);

  // The eight identity columns (after reloading the status log). 0 or -1.
  int GetDeviceColumns(std::vector<std::string>* names, std::vector<std::string>* values);
  int ReadMibLog(std::vector<std::string>* names,
                 std::vector<std::vector<std::string>>* records) const;
  // The MIB log's header names and its kept record lines, unsplit.
  int ReadMibLogLines(std::vector<std::string>* names, std::vector<std::string>* lines) const;
  int ReadLastMibRecord(std::vector<std::string>* names, std::vector<std::string>* values) const;
  // Leaves an empty MIB log. 0.
  int ClearMibLog();
  // The device's block of the old-version log output: caption line, device line, and when
  // the MIB log can be read, the title and every non-empty line of it. Lines end in CR LF.
  int WriteOldVersionLog(const OldVersionTexts& texts, std::string* out) const;

  const std::string& deviceId() const { return device_id_; }
  const std::string& folder() const { return folder_; }
  const std::string& ipAddress() const { return ip_address_; }
  const std::string& macAddress() const { return mac_address_; }
  const std::string& name() const { return name_; }
  const std::string& location() const { return location_; }
  const std::string& contact() const { return contact_; }
  const std::string& serialNumber() const { return serial_number_; }
  const std::string& romVersion() const { return rom_version_; }
  int32_t errorTableType() const { return error_table_type_; }
  uint8_t utf8Texts() const { return utf8_texts_; }
  std::string MibLogPath() const { return FilePath(".mbl"); }
  std::string StatusLogPath() const { return FilePath(".sal"); }

  bool taken() const { return taken_ != 0; }
  void SetTaken(bool taken) { taken_ = taken ? 1 : 0; }
  bool saved() const { return saved_ != 0; }
  void SetSaved() { saved_ = 1; }

 private:
  std::string FilePath(const char* extension) const;
  std::vector<std::string> StatusFields() const;
  void TakeStatusFields(const std::vector<std::string>& fields);
  CollectTarget Target() const;

  int32_t history_limit_ = 0;
  std::string name_;
  std::string device_id_;
  std::string device_type_;
  std::string location_;
  std::string contact_;
  std::string serial_number_;
  std::string ip_address_;
  std::string mac_address_;
  std::string rom_version_;
  int32_t error_table_type_ = 0;
  std::string folder_;
  uint8_t taken_ = 0;
  uint8_t utf8_texts_ = 0;
  uint8_t saved_ = 0;
  uint8_t extended_items_ = 0;
  // The status log line as last read or written: an unchanged line is not written again.
  std::string stored_status_line_;
};

}  // namespace jobledger
