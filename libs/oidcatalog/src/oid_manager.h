// OidManager (the catalogue object each process holds): turns an item id into its object
// identifier, value kind, type and setting texts. The device catalogue "DEVOID.dat" and the
// network-card catalogue "NICOID.dat" are parsed once into the shared block
// "SHARED_COIDMANAGER_RED3", which every later process maps without parsing; "SYSOID.dat"
// is always read from the file. A process that cannot use the block answers from the
// files ("file mode") for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "oidcatalog/oid_layouts.h"
#include "platform/shared_block.h"

namespace catalog {

inline constexpr int kDeviceArea = 0;
inline constexpr int kNicArea = 1;

inline constexpr char kDeviceCatalogue[] = "DEVOID.dat";
inline constexpr char kNicCatalogue[] = "NICOID.dat";
inline constexpr char kSystemCatalogue[] = "SYSOID.dat";

// Entries one area of the shared block takes at most (about 113 MB of records). Each
// entry costs 6,936 bytes of shared memory whatever its line's length, so the count of a
// damaged or foreign catalogue file is bounded before it sizes the block; a larger
// catalogue is answered from its file.
inline constexpr int32_t kMaxSharedOidEntries = 16384;

class OidManager {
 public:
  OidManager();
  ~OidManager();
  OidManager(const OidManager&) = delete;
  OidManager& operator=(const OidManager&) = delete;

  bool shared_mode() const { return view_ != nullptr; }

  int GetOidData(int area, int item_id, int size, char* text, int32_t* first,
                 int32_t* second, int32_t* type);
  int GetOidDataSize(int area, int item_id, int32_t* length);
  int GetSysOidData(int item_id, int size, char* text, int32_t* number);
  int GetSysOidDataSize(int item_id, int32_t* length);
  int GetOidType(int area, int item_id, OidTypeInfo* info);
  int GetSettingInfoSize(int area, int item_id, int selector, int32_t* size);
  int GetSettingInfo(int area, int item_id, int selector, int size, char* text);
  int GetNumOfElement(int area, int item_id, int32_t* count);
  int GetListOfElement(int area, int item_id, OidElementEntry* elements);

  // Stamp (file length + 1) and entry count ("<OID>" lines) of a catalogue file; false
  // when it cannot be opened.
  static bool CountOidRecords(const char* file, uint32_t* stamp, int32_t* count);

 private:
  struct Area {
    OidAreaHeader* header = nullptr;
    int32_t* ids = nullptr;
    OidRecord* records = nullptr;
    int32_t count = 0;
  };

  bool MapSharedCatalogue();
  void UnmapSharedCatalogue();
  bool LoadOidFile(const char* file, const Area& area);
  // The record of an item: in the block, or parsed from the file into *owned in file
  // mode. Null when the item is not in the catalogue (or the area is not 0 or 1).
  const OidRecord* FindOidRecord(int area, int item_id, std::unique_ptr<OidRecord>* owned);
  const OidRecord* FindInBlock(int area, int item_id);

  plat::SharedBlock* block_ = nullptr;
  void* view_ = nullptr;
  Area areas_[2];
  // Memo of the last record found in the block; read and updated as one unit.
  std::mutex memo_lock_;
  int memo_area_ = -1;
  int memo_item_ = -1;
  const OidRecord* memo_record_ = nullptr;
};

// Lines of the catalogue are read in pieces of at most this many characters.
inline constexpr size_t kOidLineChars = 2047;

// Fills a record from an entry line (line end removed): its fields, setting text 0 and
// empty setting texts 1 and 2. Field 0, the item id, goes to *item_id.
void ParseEntryLine(const std::string& line, int32_t* item_id, OidRecord* record);
// A setting text: the line followed by CR LF, cut to fit its 2048-byte field.
void SetSettingText(char* field, const std::string& line);
// Removes the first CR and the first LF of a line.
std::string RemoveLineEnd(std::string line);
// Parses the entry of an item from a catalogue file (first entry wins). false when the
// file cannot be opened or has no such item.
bool ParseEntryFromFile(const char* file, int item_id, OidRecord* record);

}  // namespace catalog
