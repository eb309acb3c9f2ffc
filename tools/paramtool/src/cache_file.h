// The "-x" cache file the configurator writes after it has probed the device itself: the
// SNMP versions, block size, SNMPv3 settings, the reached flags and the identity answers.
// Little-endian, fields back to back:
//   uint16 magic 0xFFFE; int16 first version; int16 second version; int16 block size;
//   120 bytes SNMPv3 settings; int16 UTF-8 flag; int16 IPv4 reached; int16 IPX reached;
//   28-byte list header (int32 n, int32 m, five int32 unused); n int32 item ids;
//   n int32 value lengths; n item-kind bytes; n status bytes; n values of m + 1 bytes;
//   n 776-byte OidMessEntry answers.
// The file carries SNMPv3 secrets: its writer creates it readable by its owner only and
// deletes it after the run.
#pragma once

#include <cstdint>
#include <string>

#include "device_info_list.h"

namespace paramtool {

inline constexpr uint16_t kCacheFileMagic = 0xFFFE;
inline constexpr int kDefaultBlockSize = 10;

struct CacheFile {
  int16_t firstVersion = 0;
  int16_t secondVersion = 0;
  int16_t blockSize = kDefaultBlockSize;
  uint8_t profile[120] = {};
  int16_t utf8 = 0;
  int16_t ipv4Reached = 0;
  int16_t ipxReached = 0;
  DeviceInfoList list;
};

// 0, or -1 for a missing file, a wrong magic, a negative IPv4-reached field, a header that
// is cut short, or an item count or value length out of bounds. Values and answers are read
// up to the first record that is cut short. A block size outside 0..100 becomes 10.
int ReadCacheFile(const std::string& path, CacheFile* cache);

// Writes the layout above (tests, and the reference for the configurator's writer); the
// file is created readable by its owner only. 0 or -1.
int WriteCacheFile(const std::string& path, CacheFile& cache);

}  // namespace paramtool
