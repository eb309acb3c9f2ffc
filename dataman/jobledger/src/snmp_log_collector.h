// SnmpLogCollector: one snapshot of one log device over SNMP. It opens a session (SNMPv1/v2c
// with the communities, or SNMPv3 with the current profile, as the device list store decides
// for the device), makes sure the device at the address is still the listed one (MAC, then
// serial number), sends every request one OID at a time and decodes the answers into the
// named items of the CollectedLog groups. A device that stops answering anywhere yields a
// connection-error record: every item name, no value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collected_log.h"
#include "log_blocks.h"
#include "snmpbroker/snmpbroker.h"

namespace jobledger {

// An item of a reader's table and the number (kind, code or block id) that names it.
struct NumberedItem {
  const char* name;
  int number;
};

// Connection versions.
inline constexpr int kVersionCommunity = 0;
inline constexpr int kVersionV3 = 1;
inline constexpr int kVersionNone = 2;

struct SnmpRequestEntry {
  int32_t status = kNotSent;
  OidMessEntry entry{};
  explicit SnmpRequestEntry(const std::string& oid);
  bool answered() const { return status == kAnswered; }
};

// Reader modes: list the item names only, or read the device.
enum ReaderMode { kListNames = 0, kReadDevice = 1 };

class SnmpLogCollector {
 public:
  explicit SnmpLogCollector(const CollectTarget& target) : target_(target) {}

  // One complete collection. Always 0; the outcome is in the record.
  int Collect(CollectedLog* log);
  // Every group with all its item names and empty values (a connection-error record).
  void FillEmptyGroups(CollectedLog* log);

 private:
  int Connect();
  int GetConnectVersion(int* version) const;
  bool CheckIdentity();
  int CollectGroups(CollectedLog* log);
  int ReadDeviceInfo(std::string* location, std::string* contact, std::string* firmware);
  void CloseSession();

  int RunRequests(std::vector<SnmpRequestEntry>* entries, bool stop_at_error_reply);
  RequestStatus RequestV1(SnmpRequestEntry* entry, int* load_result);
  RequestStatus RequestV3(SnmpRequestEntry* entry, int* load_result);

  // The item readers: each lists its items with empty values and, in mode kReadDevice,
  // fills what the device answered. -1 when the device stopped answering.
  int ReadStatusItems(int mode, std::vector<LogItemValue>* out);
  int ReadPageCounters(int mode, std::vector<LogItemValue>* out);
  int ReadFunctionCounters(int mode, std::vector<LogItemValue>* out);
  int ReadScanCounters(int mode, std::vector<LogItemValue>* out);
  int ReadPaperSizeCounters(int mode, std::vector<LogItemValue>* out);
  int IsSpecialModel(bool* special);
  int ReadPartLife(int mode, bool special, std::vector<LogItemValue>* out);
  int ReadDrumCounts(int mode, std::vector<LogItemValue>* out);
  int ReadReplaceCounts(int mode, std::vector<LogItemValue>* out);
  int ReadJamCounts(int mode, std::vector<LogItemValue>* out);
  int ReadErrorHistory(int mode, std::vector<LogItemValue>* out);
  int ReadTonerLife(int mode, std::vector<LogItemValue>* out);
  int ReadCoverage(int mode, std::vector<LogItemValue>* out);

  int ReadKindTable(int mode, const std::string& kind_column, const std::string& count_column,
                    int rows, const NumberedItem* items, int item_count,
                    std::vector<LogItemValue>* out);
  int ReadBlockItems(int mode, const std::string& oid, bool marked, const NumberedItem* items,
                     int item_count, uint32_t divisor, std::vector<LogItemValue>* out);

  // A device text: the answer bytes (at most 255), converted from UTF-8 when the device's
  // texts are UTF-8.
  std::string DeviceText(const SnmpRequestEntry& entry) const;

  CollectTarget target_;
  int version_ = kVersionNone;
  int32_t session_ = 0;
};

// Makes the process-wide SNMP binding of the collection ready (once per process, under a
// lock). 0, or -1 when a library or entry point is missing.
int BindSnmpManager();

}  // namespace jobledger
