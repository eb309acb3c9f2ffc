// DiscoverProgress: the discovery program's progress block ("Qm_Discover_Progress_Info_Pro",
// names in shared_names.h). The discovery program creates it and keeps it while it runs; the
// console reads it and writes the cancel byte; the agent send program reads the cancel byte
// and adds the devices it found. Every writer holds the block's lock and adds to the counts,
// never overwrites them, because two programs add to the same fields.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DiscoverProgress {
  uint8_t cancel;                // 0; non-zero asks the run to stop
  uint8_t reserved[3];
  int32_t position;              // addresses of the unicast search probed so far
  int32_t range;                 // addresses of the unicast search in all
  int32_t new_devices;           // devices added to the list as new
  int32_t unconfigured_devices;  // unconfigured print servers found
};
#pragma pack(pop)
static_assert(sizeof(DiscoverProgress) == 20, "DiscoverProgress is 20 bytes");
static_assert(offsetof(DiscoverProgress, new_devices) == 12, "the found count lies at offset 12");
