// This process's view of the committed list "list.dat": where each key and each address
// lies, and the positions of the checked records in display order ("index.dat"). A lookup
// costs a hash lookup and the read of one record, whatever the length of the list.
//
// "list.dat" and "index.dat" change only as whole files (a commit, or a list moved in from
// the installation folder), so the view is read anew whenever the stamp of either file
// differs from the one it was read from; the records it points at are read back and
// checked before they are handed out (rules in docs/device-list.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/device_record.h"

// The answer of every reader of a "list.dat" that the open would refuse (a partial record,
// or a record that fails IsSoundDeviceRecord): such a list is nobody's list.
inline constexpr int kCommittedListRefused = -1;

// The first record in file order whose key is the first 27 characters of key. 0 or -1.
int FindCommittedRecordByKeyInView(const char* key, DeviceRecord* out);
// The first record in file order whose address digits equal these (12 digits). 0 or -1.
int FindCommittedRecordByDigits(const std::string& digits, DeviceRecord* out);
// The n-th (1-based) checked record in display order. 0 or -1.
int FindCheckedRecordInDisplayOrder(int32_t n, DeviceRecord* out);
// Checked records of "list.dat"; -1 when it cannot be read or is refused.
int CountCheckedRecords(int32_t* count);
// Records of "list.dat": 0 with the count (0 when there is no list), or -1 when it cannot be
// read or is refused.
int CountCommittedDevices(int32_t* count);
// Whether the "list.dat" open as fd is one the open would take (whole records, each sound);
// asked of the view, which reads a version of the file once.
bool IsCommittedListSound(int fd);
