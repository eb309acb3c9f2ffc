// Poll answers of the simulated fleet's devices (sim/personalities.py): the values the
// status check reads from each personality, placed at the positions of the poll item table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "roster_fixture.h"

struct FleetDevice {
  std::string serial;
  uint8_t mac[6];
  std::string address;
  std::string node_name;
  std::string model;
  std::string description;
  std::string object_id;
  std::string firmware;
  std::string location;
  std::string contact;
  int expected_kind;
};

// Device number n of the fleet based at 127.0.10.1 (personality order: printer, mfp,
// print server, other vendor).
inline FleetDevice FleetPrinter(int n) {
  return {"QPA" + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n),
          {0x02, 0x1C, 0xE0, 0x00, 0x00, static_cast<uint8_t>(n)},
          "127.0.10." + std::to_string(n), "printer-000" + std::to_string(n), "QP-2040dn",
          "Quenmar QP-2040dn", "1.3.6.1.4.1.6947.1.1.2040", "2R7_2000.003.012",
          "Floor " + std::to_string(1 + n % 5), "Facilities desk", 1};
}

inline FleetDevice FleetPrintServer(int n) {
  return {"QSA" + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n),
          {0x02, 0x1C, 0xE1, 0x00, 0x00, static_cast<uint8_t>(n)},
          "127.0.10." + std::to_string(n), "printserver-000" + std::to_string(n), "QS-300",
          "Quenmar QS-300 Print Server, Firmware Ver. 3.12, Build 0417",
          "1.3.6.1.4.1.6947.2.3.9.297.93.1.7.21.2.1", "", "Floor " + std::to_string(1 + n % 5),
          "Facilities desk", 2};
}

inline FleetDevice FleetOtherPrinter(int n) {
  return {"NVK" + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n),
          {0x02, 0xA0, 0xB0, 0x00, 0x00, static_cast<uint8_t>(n)},
          "127.0.10." + std::to_string(n), "other-000" + std::to_string(n), "LX-710",
          "Nordvik LX-710 Laser Printer", "1.3.6.1.4.1.641.2.47", "LX710.21.4",
          "Floor " + std::to_string(1 + n % 5), "Facilities desk", 4};
}

// The four raw bytes of an IpAddress answer, as the SNMP manager hands them over.
inline std::string IpAddressBytes(const std::string& dotted) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
  const char bytes[4] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                         static_cast<char>(d)};
  return std::string(bytes, 4);
}

// A full refresh (request type 0) as the device answers it (the card's address object is an
// IpAddress).
inline void FillFullRefresh(const FleetDevice& d, DeviceList_GetOidListForDeviceInfo_fn pairs,
                            PollAnswers* a) {
  a->Request(pairs, 0);
  std::string mac(reinterpret_cast<const char*>(d.mac), 6);
  a->Answer(0, d.serial);
  a->Answer(1, mac);
  a->Answer(2, IpAddressBytes(d.address));
  a->Answer(3, d.node_name);
  a->Answer(5, "Ready");
  a->Answer(7, "MFG:Quenmar;CMD:PCL;MDL:" + d.model + ";");
  a->Answer(8, d.description);
  a->Answer(9, d.location);
  a->Answer(14, d.contact);
  a->Answer(15, d.object_id);
  if (!d.firmware.empty()) a->Answer(142, d.firmware);
  a->Answer(29, "10097");
  a->Answer(30, "65536");  // hrMemorySize counts KiB: 64 MiB
  a->Answer(33, "10001");
}
