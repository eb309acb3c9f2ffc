// Finding a record of the working list "tmp.dat" without the list lock (the lookups by key
// and by record number): through this process's index while the journal vouches for the
// file, else by a pass over the file, as a reader without the lock always did.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/device_record.h"
#include "working_list_index.h"

// The first record in file order that wanted accepts; from_index gives the candidates.
// 0, or -1 when there is none or "tmp.dat" cannot be opened.
int FindWorkingRecord(const std::function<std::vector<uint32_t>(const WorkingListIndex&)>& from_index,
                      const std::function<bool(const DeviceRecord&)>& wanted, DeviceRecord* out);
