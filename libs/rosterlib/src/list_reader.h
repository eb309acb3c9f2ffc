// Reading the device list: the committed list in index order, and lookups by key, by
// record number and by IPv4 address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/device_record.h"

// Calls visit for each record of "list.dat" in index order (file order without
// "index.dat") until it returns false. The caller holds the reader lock. -1 when
// "list.dat" cannot be opened (a "list.dat" of the installation folder is moved in first)
// or is one the open refuses (kCommittedListRefused: nothing is visited).
int ReadCommittedInIndexOrder(const std::function<bool(const DeviceRecord&)>& visit);

// True when the record's serial part and MAC digits equal the first 27 characters of key.
bool RecordMatchesKey(const DeviceRecord& record, const char* key);

// The first record of the file (in file order) matching the key. 0, or -1 when not found
// or the file cannot be opened. No lock is taken here. Found through the list indexes.
int FindRecordByKey(const char* file_name, const char* key, DeviceRecord* out);

// The record of "tmp.dat" with that record number (read without lock). 0 or -1.
int FindWorkingRecordByNumber(int32_t record_number, DeviceRecord* out);

// The first record of "list.dat" whose address equals the text (12-digit comparison).
int FindCommittedRecordByAddress(const char* ip_text, DeviceRecord* out);

// The same answers from a pass over the file, for when an index cannot be trusted.
int ScanForKey(const char* file_name, const char* key, DeviceRecord* out);
int ScanCommittedForDigits(const std::string& digits, DeviceRecord* out);
// The n-th (1-based) checked record of "list.dat" in index order.
int ScanForCheckedInDisplayOrder(int32_t n, DeviceRecord* out);

// The entries of "index.dat" as readers take them: read whole, or entry by entry when that
// fails, and checked against the "list.dat" open as list_fd. An index that does not fit
// the list (list_index_file.h) is sorted anew from the list, and with repair_file (the
// caller holds the reader lock) replaces the stored one. *exists is false when there is no
// index (readers then take file order).
std::vector<uint32_t> ReadIndexFile(int list_fd, bool repair_file, bool* exists);

// A terminated copy of a fixed text slot (slots are normally terminated, but a record
// written by another program need not be).
template <size_t N>
void CopySlotText(const char (&slot)[N], char* out) {
  size_t n = 0;
  while (n < N && slot[n] != '\0') ++n;
  if (n == N) n = N - 1;
  for (size_t i = 0; i < n; ++i) out[i] = slot[i];
  out[n] = '\0';
}

// The text of a fixed slot as far as its end, or the whole slot when it has none.
template <size_t N>
std::string SlotText(const char (&slot)[N]) {
  size_t n = 0;
  while (n < N && slot[n] != '\0') ++n;
  return std::string(slot, n);
}

// The record's DeviceId (built from its own serial number, MAC and address).
void RecordDeviceId(const DeviceRecord& record, char out[kDeviceIdLength + 1]);
