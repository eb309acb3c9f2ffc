// A store installation whose device list holds the simulated fleet: the committed list
// file "list.dat" of checked records, written record by record as the device list store
// keeps it, and the message texts the filters and groups name.
#pragma once
#include <string>
#include <vector>

#include "common/device_record.h"
#include "store_fixture.h"

// A made-up record like device n of a fleet based at 127.0.10.1, in personality order
// printer, multifunction device, print server, other maker's printer: for tests that only
// read the list. Tests that reach devices take addresses and identities from the fixture's
// fleet (testsupport/fleet.h) instead.
inline DeviceRecord FleetRecord(int n) {
  static const char* const kModels[4] = {"QP-2040dn", "QM-5530mf", "QS-300", "LX-710"};
  static const char* const kSerials[4] = {"QPA", "QMA", "QSA", "NVK"};
  static const uint8_t kMacPrefix[4][3] = {{0x02, 0x1C, 0xE0}, {0x02, 0x1C, 0xE2}, {0x02, 0x1C, 0xE1}, {0x02, 0xA0, 0xB0}};
  static const char* const kNodes[4] = {"printer", "mfp", "printserver", "other"};
  static const uint8_t kKinds[4] = {kKindMaker, kKindMaker, kKindMakerPrintServer, kKindVendor641};
  const int p = (n - 1) % 4;
  DeviceRecord r{};
  r.recordNumber = uint32_t(n);
  r.present = 1;
  r.answered = 1;
  r.checked = 1;
  r.deviceKind = kKinds[p];
  const std::string serial = kSerials[p] + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "%s", serial.c_str());
  std::memcpy(r.macAddress, kMacPrefix[p], 3);
  r.macAddress[3] = 0;
  r.macAddress[4] = uint8_t(n >> 8);
  r.macAddress[5] = uint8_t(n);
  const std::string ip = "127.0." + std::to_string(10 + (n - 1) / 250) + "." + std::to_string(1 + (n - 1) % 250);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", ip.c_str());
  std::snprintf(r.nodeName, sizeof r.nodeName, "%s-%04d", kNodes[p], n);
  std::snprintf(r.modelName, sizeof r.modelName, "%s", kModels[p]);
  std::snprintf(r.descriptionText, sizeof r.descriptionText, "%s %s", p == 3 ? "Nordvik" : "Quenmar", kModels[p]);
  std::snprintf(r.itemText16, sizeof r.itemText16, "Floor %d", 1 + n % 5);
  std::snprintf(r.itemText5004, sizeof r.itemText5004, "%s", p == 3 ? "Helpdesk" : "Facilities desk");
  return r;
}

class FleetStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    WriteInstallFile("string.csv",
                     "LNG000000001,English,Deutsch\r\n"
                     "MES000001000,All Columns,Alle Spalten\r\n"
                     "MES000040001,All Devices,Alle Geraete\r\n"
                     "MES000040002,All Filters,Alle Filter\r\n");
  }

  void WriteList(const std::vector<DeviceRecord>& records) {
    std::string bytes;
    for (const DeviceRecord& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    WriteUser("list.dat", bytes);
  }
  void WriteFleet(int count) {
    std::vector<DeviceRecord> records;
    for (int n = 1; n <= count; ++n) records.push_back(FleetRecord(n));
    WriteList(records);
  }

  // Adds a filter through the flat export; conditions: 7 texts, each item ended by ",".
  int AddFilter(const char* name, uint32_t mask, std::vector<std::string> conditions,
                const char* addresses = "", uint8_t combine = 0, uint8_t ignore_case = 0,
                uint8_t address_kind = 0) {
    FilterData2 d{};
    d.edit = 0;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.kindMask = mask;
    d.combineMode = combine;
    d.ignoreCase = ignore_case;
    d.addressKind = address_kind;
    d.addresses = addresses;
    conditions.resize(7);
    const char* texts[7];
    for (int i = 0; i < 7; ++i) texts[i] = conditions[size_t(i)].c_str();
    d.conditions = texts;
    return PREF(Add_FilterData2)(&d, 1);
  }

  // Node names of the devices that pass filter `number`; the build's result in *result.
  std::vector<std::string> Passing(int number, int* result = nullptr) {
    PrefFilterListHandle h = 0;
    EXPECT_EQ(PREF(FilterList_CreateObject)(&h), 1);
    const int built = PREF(FilterList_GetDeviceList)(number, 1, h);
    if (result != nullptr) *result = built;
    std::vector<std::string> names;
    int32_t count = 0;
    if (PREF(FilterList_GetNumOfDevices)(&count, h) == 0) {
      for (int i = 0; i < count; ++i) {
        DeviceRecord r;
        EXPECT_EQ(PREF(FilterList_GetDeviceStatusByIndex)(i, &r, h), 0);
        names.push_back(r.nodeName);
      }
    }
    PREF(FilterList_ReleaseObject)(h);
    return names;
  }
};
