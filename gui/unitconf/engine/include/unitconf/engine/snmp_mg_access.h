// The engine's own SNMP reads, for the print-server pages that paramtool does not serve
// (category 15): single catalogue items appended to a page's result file in the result
// line form, the print server's port table (items 206 and 205) and the string table that
// names its pages. SnmpMGAccess binds the SNMP manager by itself (it does not go through
// the request operations of the SnmpWrapper) and lives for one page read or one
// string-table read, on one thread.
//
// Every request waits 1 second first; while nothing answers it is sent at most twice more,
// with 2 seconds (when the configured wait is above 1) and then the configured wait.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "snmpbroker/snmpbroker.h"

struct DeviceRecord;

namespace unitconf {

// Item-list kinds: device items (OID catalogue 0) and network-card items (catalogue 1).
inline constexpr int32_t kDeviceItems = 0;
inline constexpr int32_t kNetworkCardItems = 1;

// A count that a device hands out (the print server's table rows, its page names) is not
// believed beyond this before it sizes a request or a loop.
inline constexpr int32_t kLongestDeviceTable = 1000;

// One object's answer.
struct MgAnswer {
  bool found = false;
  int32_t type = SNMP_TYPE_OCTET_STRING;
  int32_t number = 0;        // the integer of a number type
  uint8_t value[256] = {};   // the bytes of a text, address or byte string
  int32_t length = 0;        // the number of value bytes (at most 256)
};

// The value text of an answer: INTEGER in decimal, IpAddress as four dotted numbers, an
// OCTET STRING as its bytes, Opaque as two lower-case hex digits a byte. false (no text)
// for any other type.
bool MgValueText(const MgAnswer& answer, std::string* text);

class SnmpMGAccess {
 public:
  // Loads snmpbroker, oidcatalog and textconv and binds what the reads use; an export
  // that is missing stays empty and the reads that need it fail.
  SnmpMGAccess();
  ~SnmpMGAccess();
  SnmpMGAccess(const SnmpMGAccess&) = delete;
  SnmpMGAccess& operator=(const SnmpMGAccess&) = delete;

  // One object (OID, then "." and the instance unless it is empty or "0") through the
  // session of `mode`, which must be open. 0 with the answer, or the load result (the
  // answer is then an empty text).
  int ReadObject(const std::string& ipv4, const std::string& ipx, int32_t wait,
                 const std::string& oid, const std::string& instance, int32_t mode,
                 MgAnswer* answer);

  // Reads the catalogue items and appends a result line for each one that answered
  // ("%d,0,0,%s" or, for a table item with an instance, "%d,0,<instance>,%s"); the value
  // texts also go to *texts. The last read's result; -2 when the settings store or a
  // session is not there; -1 when the result file does not open. An item whose read fails
  // gives no line (the read with an instance stops there).
  int ReadItemList(int32_t kind, const std::vector<int32_t>& item_ids, const DeviceRecord& record,
                   const std::string& result_file, std::vector<std::string>* texts,
                   int32_t mode, const uint8_t* profile);
  int ReadItemListWithInstance(int32_t kind, const std::vector<int32_t>& item_ids,
                               const DeviceRecord& record, const std::string& result_file,
                               std::vector<std::string>* texts, int32_t mode,
                               const uint8_t* profile, const std::string& instance);

  // The print server's port table: "206,0,n,<number>" and "205,0,n,n) <text>" lines. The
  // last request's result, or -1 when the row count was not read.
  int ReadPrintServerTable(const std::string& ipv4, const std::string& ipx,
                           const std::string& result_file, int32_t mode, const uint8_t* profile);

  // The texts naming the print server's pages, trying the modes in order until one reads
  // the whole table. 0 read; 2 the device has no such table; -1 no mode answered; or
  // another load result.
  int GetStringTable(const std::string& ipv4, const std::string& ipx,
                     std::vector<std::string>* texts, const std::u16string& device_id,
                     const std::vector<int32_t>& modes, const uint8_t* profile);

 private:
  struct Broker;

  int ReadItems(int32_t kind, const std::vector<int32_t>& item_ids, const DeviceRecord& record,
                const std::string& result_file, std::vector<std::string>* texts, int32_t mode,
                const uint8_t* profile, const std::string* instance);
  int Load(int32_t session, OidMessEntry* entries, int count, int32_t wait, int32_t mode);
  bool OpenSession(int32_t mode, const std::string& ipv4, const std::string& ipx,
                   const uint8_t* profile);
  void CloseSessions();
  bool TextsAreUtf8(const std::u16string& device_id) const;
  int ReadPortColumns(const std::string& ipv4, const std::string& ipx, int32_t wait,
                      int32_t mode, int32_t rows, FILE* file);

  void* broker_module_ = nullptr;
  void* catalog_module_ = nullptr;
  void* textconv_module_ = nullptr;
  void* utf8_catalog_module_ = nullptr;
  Broker* broker_;
  int32_t sessions_[3] = {0, 0, 0};   // by access mode: version 1, SNMPv3, version 1 over IPX
  std::string communities_[2];        // write, read
};

}  // namespace unitconf
