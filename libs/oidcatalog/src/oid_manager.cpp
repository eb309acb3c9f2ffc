/*
 * Loads the device and network-card catalogues into a shared memory block and finds item records
 * there, or in the files when the block cannot be used. The constructor decides once:
 * MapSharedCatalogue counts the entries, maps the block and fills it through LoadOidFile unless
 * its stamps and counts already match. Any failure on that way leaves view_ null, and
 * FindOidRecord then parses the file at each call. Filling is serialized between processes by a
 * named lock, and the memo of the last record found by a mutex within the process.
 */
#include "oid_manager.h"

#include <sys/stat.h>

#include <cstring>

#include "catalog_file.h"
#include "common/locks.h"

namespace catalog {

// The stamp is the file length plus 1, so a file of 1,200 bytes gives 1201 and an empty one gives
// 1 rather than 0. The count sizes the area that LoadOidFile fills later.
bool OidManager::CountOidRecords(const char* file_name, uint32_t* stamp, int32_t* count) {
  struct stat st {};
  CatalogFile file(file_name);
  if (!file.is_open() || stat(file_name, &st) != 0) return false;
  *stamp = static_cast<uint32_t>(st.st_size) + 1;
  *count = 0;
  std::string line;
  while (file.ReadLine(&line)) {
    if (Contains(line, "<OID>")) ++*count;
  }
  return true;
}

OidManager::OidManager() {
  // Mapping can fail after the block was opened and view_ set. Unmapping resets both, which is
  // what makes shared_mode() false.
  if (!MapSharedCatalogue()) UnmapSharedCatalogue();
}

OidManager::~OidManager() { UnmapSharedCatalogue(); }

void OidManager::UnmapSharedCatalogue() {
  if (block_) plat::CloseSharedBlock(block_);
  block_ = nullptr;
  view_ = nullptr;
  areas_[0] = Area{};
  areas_[1] = Area{};
}

bool OidManager::MapSharedCatalogue() {
  uint32_t stamps[2] = {};
  int32_t counts[2] = {};
  // Both catalogues must pass, since they share one block: 16,385 entries in either file put the
  // whole process in file mode. The limits are checked before the counts enter any size
  // calculation.
  if (!CountOidRecords(kDeviceCatalogue, &stamps[0], &counts[0]) ||
      !CountOidRecords(kNicCatalogue, &stamps[1], &counts[1]) || counts[0] == 0 ||
      counts[1] == 0 || counts[0] > kMaxSharedOidEntries || counts[1] > kMaxSharedOidEntries) {
    return false;
  }
  // Held until the function returns, so another process cannot compare stamps while the records
  // behind them are still being written.
  GlobalLockGuard lock(OIDCATALOG_SHARED_MUTEX_NAME);
  size_t device_size = OIDCATALOG_AREA_SIZE(counts[0]);
  size_t size = device_size + OIDCATALOG_AREA_SIZE(counts[1]);
  bool existed = false;
  block_ = plat::CreateSharedBlock(OIDCATALOG_SHARED_BLOCK_NAME, size, &existed);
  if (!block_) return false;
  // A block made by a process whose catalogue files were smaller cannot take ours: this
  // process then answers from the files rather than write past the block's end.
  if (plat::BlockSize(block_) < size) return false;
  view_ = plat::BlockData(block_);
  char* base = static_cast<char*>(view_);
  char* starts[2] = {base, base + device_size};
  // An area is a header, then the id table, then the records. Where the records start depends on
  // the count: with 100 entries they begin 400 bytes after the header. The pointers therefore
  // follow this process's own counts.
  for (int a = 0; a < 2; ++a) {
    Area& area = areas_[a];
    area.header = reinterpret_cast<OidAreaHeader*>(starts[a]);
    area.ids = reinterpret_cast<int32_t*>(starts[a] + sizeof(OidAreaHeader));
    area.records = reinterpret_cast<OidRecord*>(starts[a] + sizeof(OidAreaHeader) +
                                                sizeof(int32_t) * counts[a]);
    area.count = counts[a];
    area.header->zero = 0;
    area.header->idTableOffset = sizeof(OidAreaHeader);
  }
  // One differing stamp or count in either area causes both files to be loaded again.
  bool current = true;
  for (int a = 0; a < 2; ++a) {
    current = current && areas_[a].header->stamp == stamps[a] && areas_[a].header->count == counts[a];
  }
  if (current) return true;  // another process loaded these very files
  const char* files[2] = {kDeviceCatalogue, kNicCatalogue};
  for (int a = 0; a < 2; ++a) {
    areas_[a].header->count = counts[a];
    areas_[a].header->stamp = stamps[a];
    if (!LoadOidFile(files[a], areas_[a])) return false;
  }
  return true;
}

// Walks the file as a state machine. For "<OID>", an entry line, two text lines and a blank line
// it goes from kLooking through kEntryLine and kTexts to kSkipping and back to kLooking, and
// record grows by one.
bool OidManager::LoadOidFile(const char* file_name, const Area& area) {
  CatalogFile file(file_name);
  if (!file.is_open()) return false;
  // Filling with 0xFF bytes makes each id -1, the mark FindInBlock refuses to look up, so slots
  // the file does not reach are never found.
  std::memset(area.ids, 0xFF, sizeof(int32_t) * area.count);
  enum class State { kLooking, kEntryLine, kTexts, kSkipping } state = State::kLooking;
  int record = 0;
  int text_number = 1;
  std::string piece;
  // The bound on record keeps writes inside the area even if the file now holds more entries than
  // were counted.
  while (record < area.count && file.ReadLine(&piece, kOidLineChars)) {
    std::string line = RemoveLineEnd(piece);
    switch (state) {
      case State::kLooking:
        if (Contains(line, "<OID>")) state = State::kEntryLine;
        break;
      case State::kEntryLine:
        ParseEntryLine(line, &area.ids[record], &area.records[record]);
        text_number = 1;
        state = State::kTexts;
        break;
      case State::kTexts:
        if (line.empty()) {
          ++record;
          state = State::kLooking;
        } else if (BeginsWith(line, "<OID>")) {
          ++record;
          state = State::kEntryLine;
        } else {
          SetSettingText(text_number == 1 ? area.records[record].settingText1
                                          : area.records[record].settingText2,
                         line);
          // The second text completes the entry. Further lines are skipped until a blank line or
          // the next "<OID>", so they cannot overwrite settingText2.
          if (++text_number > 2) {
            ++record;
            state = State::kSkipping;
          }
        }
        break;
      case State::kSkipping:
        if (line.empty()) state = State::kLooking;
        else if (BeginsWith(line, "<OID>")) state = State::kEntryLine;
        break;
    }
  }
  return true;
}

// Scans the id table in order, so the first of two equal ids wins. The pointer returned leads into
// the block and is valid only while the block stays mapped.
const OidRecord* OidManager::FindInBlock(int area, int item_id) {
  if (item_id == -1) return nullptr;  // the mark of slots no entry reached
  std::lock_guard<std::mutex> guard(memo_lock_);
  if (memo_record_ && memo_area_ == area && memo_item_ == item_id) return memo_record_;
  const Area& a = areas_[area];
  for (int i = 0; i < a.count; ++i) {
    if (a.ids[i] == item_id) {
      memo_area_ = area;
      memo_item_ = item_id;
      memo_record_ = &a.records[i];
      return memo_record_;
    }
  }
  memo_area_ = -1;
  memo_item_ = -1;
  memo_record_ = nullptr;
  return nullptr;
}

// In shared mode *owned is not touched and the record lies in the block. In file mode the record
// belongs to *owned, so the caller must keep that alive while using the pointer.
const OidRecord* OidManager::FindOidRecord(int area, int item_id,
                                           std::unique_ptr<OidRecord>* owned) {
  if (area != kDeviceArea && area != kNicArea) return nullptr;
  if (shared_mode()) return FindInBlock(area, item_id);
  const char* file = area == kDeviceArea ? kDeviceCatalogue : kNicCatalogue;
  *owned = std::make_unique<OidRecord>();
  return ParseEntryFromFile(file, item_id, owned->get()) ? owned->get() : nullptr;
}

}  // namespace catalog
