// The SNMP settings every SNMP user takes from this library: community names, block size.
#include "common/export_guard.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/registry.h"
#include "snmp_binding/community_names.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace {

constexpr double kVersion = 1.56;
constexpr char kBlockSizeValue[] = "SnmpBlockSize";
// Larger stored values are ignored, not cut down to this limit.
constexpr uint32_t kMaxBlockSize = 100;

}  // namespace

OPSBRIDGE_API int32_t Get_VersionInfo(double* version) {
  return common::GuardExport(-1, [&]() -> int32_t {
    // A null pointer is accepted and still gives 0.
    if (version != nullptr) *version = kVersion;
    return 0;
  });
}

OPSBRIDGE_API int32_t Get_CommunityNames(uint32_t write_size, char* write_community,
                                         uint32_t read_size, char* read_community) {
  return common::GuardExport(-1, [&]() -> int32_t {
    // Read_CommunityNames signals success with 1, the exports with 0, so the result is translated
    // here.
    return Read_CommunityNames(write_size, write_community, read_size, read_community) == 1 ? 0
                                                                                           : -1;
  });
}

// A stored 0 would make block-wise requests carry no OID and never advance: at least 1.
OPSBRIDGE_API int32_t Get_SnmpBlockSize(int32_t* block_size) {
  return common::GuardExport(-1, [&]() -> int32_t {
    if (block_size == nullptr) return -1;
    *block_size = kDefaultSnmpBlockSize;
    // Tested separately to tell a missing product key (-1) from a missing value (0); the output is
    // the default in both cases.
    if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return -1;
    uint32_t value = 0;
    // A stored 40 gives 40, 0 gives 1, and 250 leaves the default. The limit is checked while the
    // value is unsigned, so the cast cannot turn it negative.
    if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, kBlockSizeValue, &value) ==
            plat::kRegOk &&
        value <= kMaxBlockSize)
      *block_size = value == 0 ? 1 : static_cast<int32_t>(value);
    return 0;
  });
}
