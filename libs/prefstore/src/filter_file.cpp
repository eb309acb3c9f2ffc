#include "filter_file.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

#include "store_events.h"
#include "store_folder.h"

namespace prefstore {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool ReadInt32(FILE* f, int32_t* value) { return std::fread(value, 4, 1, f) == 1; }

bool ReadText(FILE* f, size_t size, std::string* text) {
  std::string raw(size, '\0');
  if (std::fread(raw.data(), 1, size, f) != size) return false;
  *text = FieldText(raw.data(), size);
  return true;
}

// How much of the file a reader accepts. A reader takes what the file format allows (an
// incomplete trailing header ends the file, bytes a body does not account for are
// skipped); a rewrite needs every byte accounted for, or it would drop what it skipped.
enum class Strictness { kRead, kRewrite };

// Reads one body of `length` bytes (the caller has checked that the file holds them);
// false when it is short or its parts overrun it. Every count is bounded by the length
// before it sizes a list.
bool ReadBody(FILE* f, int32_t length, FilterBody* body, Strictness strictness) {
  if (length < int32_t(4 + sizeof(FilterConditionBlock))) return false;
  int64_t left = length;
  int32_t count = 0;
  if (!ReadInt32(f, &count) || count < 0) return false;
  left -= 4;
  if (int64_t(count) * int64_t(kFilterAddressSize) > left) return false;
  body->addresses.resize(size_t(count));
  for (std::string& a : body->addresses) {
    if (!ReadText(f, kFilterAddressSize, &a)) return false;
  }
  left -= int64_t(count) * int64_t(kFilterAddressSize);
  if (left < int64_t(sizeof body->block)) return false;
  if (std::fread(&body->block, sizeof body->block, 1, f) != 1) return false;
  left -= int64_t(sizeof body->block);
  for (int kind = 0; kind < kFilterKindCount; ++kind) {
    if ((body->block.kindMask & (1u << kind)) == 0) continue;
    if (left < 4 || !ReadInt32(f, &count) || count < 0) return false;
    left -= 4;
    if (int64_t(count) * int64_t(kFilterConditionSize) > left) return false;
    body->conditions[kind].resize(size_t(count));
    for (std::string& c : body->conditions[kind]) {
      if (!ReadText(f, kFilterConditionSize, &c)) return false;
    }
    left -= int64_t(count) * int64_t(kFilterConditionSize);
  }
  // Bytes the kinds do not account for belong to the entry all the same when reading; a
  // rewrite would lose them (they may be the entries a damaged length swallowed).
  if (left != 0 && strictness == Strictness::kRewrite) return false;
  return left == 0 || std::fseek(f, long(left), SEEK_CUR) == 0;
}

void AppendInt32(std::string* out, int32_t value) {
  out->append(reinterpret_cast<const char*>(&value), 4);
}

void AppendText(std::string* out, const std::string& text, size_t size) {
  std::string field(size, '\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
  out->append(field);
}

// Bytes from the current position to the end of the file; -1 when unknown.
int64_t BytesLeft(FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) return -1;
  return int64_t(end) - int64_t(here);
}

// Reads headers one by one, handing each to visit; visit reads or skips the body. A body
// is never taken to be longer than what the file holds after its header, so that a damaged
// length cannot size anything: such an entry makes the scan fail.
template <class Visit>
int ScanFilterFile(Visit visit, Strictness strictness = Strictness::kRead) {
  FilePtr f(OpenUserFile(kFilterFileName, "rb"));
  if (!f) return -1;
  for (;;) {
    FilterHeader header;
    const size_t got = std::fread(&header, 1, sizeof header, f.get());
    if (got == 0 && !std::ferror(f.get())) return 0;
    if (got < sizeof header) {
      // An incomplete trailing header ends the file for a reader.
      return strictness == Strictness::kRead && !std::ferror(f.get()) ? 0 : -1;
    }
    if (header.bodyLength < 0 || header.bodyLength > BytesLeft(f.get())) return -1;
    const int step = visit(f.get(), header);
    if (step <= 0) return step;           // 0 stop, -1 error
  }
}

}  // namespace

std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

int EnsureFilterFile() {
  if (UserFileExists(kFilterFileName)) {
    FilePtr f(OpenUserFile(kFilterFileName, "rb"));   // gives an older file the installation's access
    return f ? 0 : -1;
  }
  FilePtr f(OpenUserFile(kFilterFileName, "ab"));
  return f ? 0 : -1;
}

namespace {

int ReadEntries(std::vector<FilterEntry>* entries, Strictness strictness) {
  entries->clear();
  return ScanFilterFile(
      [&](FILE* f, const FilterHeader& header) {
        FilterEntry entry;
        entry.header = header;
        if (!ReadBody(f, header.bodyLength, &entry.body, strictness)) return -1;
        entries->push_back(std::move(entry));
        return 1;
      },
      strictness);
}

}  // namespace

int ReadFilterEntries(std::vector<FilterEntry>* entries) {
  return ReadEntries(entries, Strictness::kRead);
}

int ReadFilterEntriesForRewrite(std::vector<FilterEntry>* entries) {
  if (ReadEntries(entries, Strictness::kRewrite) == 0) return 0;
  entries->clear();
  RecordStoreEvent(std::string(kFilterFileName) +
                   " is damaged: filter changes are refused until it is repaired or replaced");
  return -1;
}

int ReadFilterHeaders(std::vector<FilterHeader>* headers) {
  headers->clear();
  return ScanFilterFile([&](FILE* f, const FilterHeader& header) {
    headers->push_back(header);
    return std::fseek(f, header.bodyLength, SEEK_CUR) == 0 ? 1 : -1;
  });
}

int FindFilterEntry(int number, FilterEntry* entry) {
  int found = 0;
  const int result = ScanFilterFile([&](FILE* f, const FilterHeader& header) {
    if (header.number != number) return std::fseek(f, header.bodyLength, SEEK_CUR) == 0 ? 1 : -1;
    entry->header = header;
    entry->body = FilterBody{};
    if (!ReadBody(f, header.bodyLength, &entry->body, Strictness::kRead)) return -1;
    found = 1;
    return 0;
  });
  return result < 0 ? -1 : found;
}

std::string EncodeFilterBody(const FilterBody& body) {
  std::string out;
  AppendInt32(&out, int32_t(body.addresses.size()));
  for (const std::string& a : body.addresses) AppendText(&out, a, kFilterAddressSize);
  FilterConditionBlock block{};
  block.combineMode = body.block.combineMode;
  block.kindMask = body.block.kindMask;
  out.append(reinterpret_cast<const char*>(&block), sizeof block);
  for (int kind = 0; kind < kFilterKindCount; ++kind) {
    if ((block.kindMask & (1u << kind)) == 0) continue;
    AppendInt32(&out, int32_t(body.conditions[kind].size()));
    for (const std::string& c : body.conditions[kind]) AppendText(&out, c, kFilterConditionSize);
  }
  return out;
}

int WriteFilterEntries(const std::vector<FilterEntry>& entries) {
  std::string file;
  for (const FilterEntry& entry : entries) {
    const std::string body = EncodeFilterBody(entry.body);
    FilterHeader header = entry.header;
    header.bodyLength = int32_t(body.size());
    file.append(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(body);
  }
  return ReplaceUserFile(kFilterFileName, file);
}

int BackupFilterFile(int mode) {
  switch (mode) {
    case 0:
      RemoveUserFile(kFilterBackupName);
      return 0;
    case 1:
      if (!UserFileExists(kFilterFileName)) {
        RemoveUserFile(kFilterBackupName);
        return -1;
      }
      return CopyUserFile(kFilterFileName, kFilterBackupName);
    case 2:
      if (!UserFileExists(kFilterBackupName)) return -1;
      return MoveUserFile(kFilterBackupName, kFilterFileName);
    default:
      return -1;
  }
}

}  // namespace prefstore
