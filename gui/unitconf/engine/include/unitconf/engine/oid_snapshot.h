// The device OID snapshot: before a device's pages are read through paramtool, the engine
// reads a short fixed list of the device's objects (request type 1: the device's identity,
// 2: its network card's) and hands the answers to paramtool in a binary file (" -x "), so
// that paramtool need not ask them again. Layout, little-endian:
//   uint16 0xFFFE; two int16 access kinds (1 version 1, 3 SNMPv3, 0 none); int16 block size;
//   120-byte SNMPv3 profile; int16 UTF-8 flag; int16 IPv4 answered; int16 IPX answered;
//   seven int32 (n, the longest OID length L, five zeros); n int32 item ids; n int32 zeros;
//   n kind bytes; n read results (0, 5 not read, else the low byte of the load result);
//   n * (L + 1) zero bytes; n 776-byte answers (INTEGER and Counter32 as decimal text).
// The file carries the SNMPv3 secrets: it is made readable by its owner only, and the
// reader of the pages removes it after the read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unitconf {

// The snapshot file names of this process: "TMP_DEVOID_%04d" and "TMP_NICOID_%04d".
std::string DeviceSnapshotName();
std::string NicSnapshotName();

// Writes the snapshot into the user folder. `modes` (access modes to try, reduced to the
// one that answered) may be null. 0 when the whole file was written; -1 otherwise (a
// missing library or export, a failed list call or write; paramtool then reads without it).
int WriteOidSnapshot(bool network_card, const std::string& ipv4, const std::string& ipx,
                     const std::string& file_name, std::vector<int32_t>* modes,
                     const uint8_t* profile, bool utf8, int32_t block_size);

}  // namespace unitconf
