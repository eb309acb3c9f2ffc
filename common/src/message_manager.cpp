// The message catalog object: file scanning, the shared block and the lookups.
//
// The shared block is read without a lock, so it is written as a sequence lock: a fill
// makes the block's generation word odd, invalidates the header (marker 0, column -1),
// writes ids, lengths, offsets and texts, publishes column and marker, and makes the
// generation even again, one step on. A reader notes the generation before it reads and
// checks it afterwards; when a fill ran meanwhile (or runs), it answers from the file. The
// header alone cannot tell: a refill of the same column from a changed file ends with the
// same column and marker it started from. Every index a reader takes from the block is
// checked against the mapped size.
#include "common/message_manager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "catalog_file.h"
#include "common/locks.h"
#include "common/number_text.h"
#include "platform/text.h"

namespace {

constexpr const char* kCategoryPrefixes[kMessageCategories] = {"LNG", "MES", "DEV", "NIC", "CTL", "PRO"};
constexpr size_t kHeaderSize = sizeof(MessageCatalogHeader);
constexpr size_t kMaxIdLength16 = 256;
// Room after the text area for the generation word (4 bytes, aligned to 4).
constexpr size_t kGenerationRoom = 8;

int32_t LoadAcquire(int32_t* field) { return std::atomic_ref<int32_t>(*field).load(std::memory_order_acquire); }
int32_t LoadRelaxed(int32_t* field) { return std::atomic_ref<int32_t>(*field).load(std::memory_order_relaxed); }
void StoreRelease(int32_t* field, int32_t value) {
  std::atomic_ref<int32_t>(*field).store(value, std::memory_order_release);
}

MessageCatalogHeader* HeaderOf(void* view) { return static_cast<MessageCatalogHeader*>(view); }

// The generation word sits in the last aligned 4 bytes of the block; everything before it
// is header, arrays and texts. 0 for a block too small to hold it.
size_t GenerationOffset(size_t block_size) {
  if (block_size < kHeaderSize + kGenerationRoom) return 0;
  return (block_size - sizeof(uint32_t)) & ~(sizeof(uint32_t) - 1);
}

std::atomic_ref<uint32_t> GenerationOf(void* view, size_t block_size) {
  return std::atomic_ref<uint32_t>(
      *reinterpret_cast<uint32_t*>(static_cast<char*>(view) + GenerationOffset(block_size)));
}

// The writer's side, under the catalog lock: odd while a fill runs.
uint32_t BeginFill(void* view, size_t block_size) {
  auto generation = GenerationOf(view, block_size);
  const uint32_t filling = generation.load(std::memory_order_relaxed) | 1u;
  generation.store(filling, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  return filling;
}

void EndFill(void* view, size_t block_size, uint32_t filling) {
  GenerationOf(view, block_size).store(filling + 1, std::memory_order_release);
}

// The reader's side: false while a fill runs.
bool BeginBlockRead(void* view, size_t block_size, uint32_t* generation) {
  *generation = GenerationOf(view, block_size).load(std::memory_order_acquire);
  return (*generation & 1u) == 0;
}

// True when no fill started since BeginBlockRead: what was read is whole.
bool BlockReadWasWhole(void* view, size_t block_size, uint32_t generation) {
  std::atomic_thread_fence(std::memory_order_acquire);
  return GenerationOf(view, block_size).load(std::memory_order_relaxed) == generation;
}

// Category of a line that begins with a message id; -1 for any other line.
int RowCategory(const char* line) {
  int64_t number = 0;
  int category = -1;
  return MessageManager::ParseMessageId(line, &category, &number) ? category : -1;
}

// A view of the block's arrays, valid only when the header's counts fit the mapped size.
struct BlockArrays {
  int32_t* ids = nullptr;
  int32_t* lengths = nullptr;
  int32_t* offsets = nullptr;
  const char* texts = nullptr;
  size_t text_area = 0;
  int32_t count = 0;
};

bool GetBlockArrays(void* view, size_t block_size, BlockArrays* arrays) {
  MessageCatalogHeader* header = HeaderOf(view);
  int64_t total = 0;
  for (int c = 0; c < kMessageCategories; ++c) {
    int32_t count = LoadRelaxed(&header->counts[c]);
    if (count < 0) return false;
    total += count;
  }
  const size_t usable = GenerationOffset(block_size);
  if (usable < kHeaderSize || total > static_cast<int64_t>((usable - kHeaderSize) / 12))
    return false;
  arrays->count = static_cast<int32_t>(total);
  arrays->ids = reinterpret_cast<int32_t*>(static_cast<char*>(view) + kHeaderSize);
  arrays->lengths = arrays->ids + total;
  arrays->offsets = arrays->ids + 2 * total;
  arrays->texts = reinterpret_cast<const char*>(arrays->ids + 3 * total);
  arrays->text_area = usable - kHeaderSize - 12 * static_cast<size_t>(total);
  return true;
}

}  // namespace

MessageManager::MessageManager() = default;

MessageManager::~MessageManager() {
  if (mapping_) plat::CloseSharedBlock(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
}

// ---- Catalog lines -------------------------------------------------------------------

bool MessageManager::ParseMessageId(const char* text, int* category, int64_t* number) {
  if (text == nullptr) return false;
  for (int c = 0; c < kMessageCategories; ++c) {
    if (std::strncmp(text, kCategoryPrefixes[c], 3) != 0) continue;
    for (int i = 3; i < 12; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    if (category) *category = c;
    if (number) *number = Parse_Number11(text + 3);
    return true;
  }
  return false;
}

int MessageManager::GetCsvColumn(int column, const char* line, char* out) {
  if (out == nullptr) return -1;
  out[0] = '\0';
  if (line == nullptr || column < 0) return -1;
  const char* end = std::strchr(line, '\r');
  if (end == nullptr) end = std::strchr(line, '\n');
  if (end == nullptr) return -1;

  const char* p = line;
  for (int skipped = 0; skipped < column; ++skipped) {
    bool quoted = false;
    while (p < end && (quoted || *p != ',')) {
      if (*p == '"') quoted = !quoted;
      ++p;
    }
    if (quoted) return -1;
    if (p >= end) return 0;  // the line ends before the wanted field
    ++p;                      // past the comma
  }

  size_t used = 0;
  auto append = [&](char c) {
    if (used < kCatalogFieldSize - 1) out[used++] = c;
  };
  while (p < end && *p != ',') {
    if (*p != '"') {
      append(*p++);
      continue;
    }
    ++p;  // opening quote
    for (;;) {
      if (p >= end) {
        out[0] = '\0';
        return -1;  // quoted section without its closing quote
      }
      if (*p == '"') {
        if (p + 1 < end && p[1] == '"') {
          append('"');
          p += 2;
          continue;
        }
        ++p;  // closing quote
        break;
      }
      append(*p++);
    }
  }
  out[used] = '\0';
  return 0;
}

int MessageManager::GetCsvFieldSize(const char* text, int* size) {
  if (size == nullptr) return 0;
  int quotes = 0;
  size_t length = text ? std::strlen(text) : 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '"') ++quotes;
  *size = static_cast<int>(length) + 2 + quotes;
  return 0;
}

int MessageManager::MakeCsvField(const char* text, int size, char* out) {
  if (text == nullptr || out == nullptr) return 0;
  int needed = 0;
  GetCsvFieldSize(text, &needed);
  if (size < needed) return 0;
  size_t used = 0;
  out[used++] = '"';
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '"') out[used++] = '"';
    out[used++] = *p;
  }
  out[used++] = '"';
  out[used] = '\0';
  return 0;
}

// ---- Filling the block ---------------------------------------------------------------

int MessageManager::CountMessages(int column, int32_t counts[kMessageCategories],
                                  int64_t bytes[kMessageCategories]) {
  for (int c = 0; c < kMessageCategories; ++c) {
    counts[c] = 0;
    bytes[c] = 0;
  }
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  std::vector<char> line(kCatalogLineSize), field(kCatalogFieldSize);
  while (file.ReadLine(line.data())) {
    int category = RowCategory(line.data());
    if (category < 0 || GetCsvColumn(column, line.data(), field.data()) != 0) continue;
    ++counts[category];
    bytes[category] += static_cast<int64_t>(std::strlen(field.data())) + 1;
  }
  return 0;
}

int MessageManager::GetMaxColumnSize(int64_t* size) {
  if (size == nullptr) return -1;
  *size = 0;
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  int64_t sums[kMessageColumns + 1] = {};
  std::vector<char> line(kCatalogLineSize), field(kCatalogFieldSize);
  while (file.ReadLine(line.data())) {
    if (RowCategory(line.data()) < 0) continue;
    for (int column = 1; column <= kMessageColumns; ++column) {
      GetCsvColumn(column, line.data(), field.data());  // a failed field counts as empty
      sums[column] += static_cast<int64_t>(std::strlen(field.data())) + 1;
    }
  }
  for (int column = 1; column <= kMessageColumns; ++column)
    if (sums[column] > *size) *size = sums[column];
  return 0;
}

int MessageManager::LoadColumn(int column) {
  if (view_ == nullptr) return -1;
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  BlockArrays arrays;
  if (!GetBlockArrays(view_, plat::BlockSize(mapping_), &arrays) || arrays.count != message_count_)
    return -1;
  char* texts = const_cast<char*>(arrays.texts);

  // Each category writes only into its own slots and its own part of the text area, both
  // sized from the count made a moment ago: a file that changed since then cannot make
  // the fill run past its share, let alone past the block.
  int32_t first[kMessageCategories], next_slot[kMessageCategories];
  int64_t text_base[kMessageCategories], next_text[kMessageCategories];
  int32_t slot = 0;
  int64_t text = 0;
  for (int c = 0; c < kMessageCategories; ++c) {
    first[c] = next_slot[c] = slot;
    text_base[c] = next_text[c] = text;
    slot += counts_[c];
    text += bytes_[c];
  }
  if (static_cast<uint64_t>(text) > arrays.text_area) return -1;

  std::vector<char> line(kCatalogLineSize), field(kCatalogFieldSize);
  while (file.ReadLine(line.data())) {
    int64_t number = 0;
    int category = -1;
    if (!ParseMessageId(line.data(), &category, &number)) continue;
    if (GetCsvColumn(column, line.data(), field.data()) != 0) continue;
    int64_t length = static_cast<int64_t>(std::strlen(field.data())) + 1;
    int c = category;
    if (next_slot[c] >= first[c] + counts_[c] || next_text[c] + length > text_base[c] + bytes_[c])
      return -1;  // the file grew since it was counted
    std::memcpy(texts + next_text[c], field.data(), static_cast<size_t>(length));
    arrays.ids[next_slot[c]] = static_cast<int32_t>(number);
    arrays.lengths[next_slot[c]] = static_cast<int32_t>(length);
    arrays.offsets[next_slot[c]] = static_cast<int32_t>(next_text[c]);
    ++next_slot[c];
    next_text[c] += length;
  }
  for (int c = 0; c < kMessageCategories; ++c)
    if (next_slot[c] != first[c] + counts_[c]) return -1;  // the file shrank: slots unfilled
  MessageCatalogHeader* header = HeaderOf(view_);
  for (int c = 0; c < kMessageCategories; ++c) header->first[c] = first[c];
  return 0;
}

int MessageManager::Init(int column) {
  if (CountMessages(column, counts_, bytes_) != 0) return -1;
  message_count_ = 0;
  text_bytes_ = 0;
  for (int c = 0; c < kMessageCategories; ++c) {
    message_count_ += counts_[c];
    text_bytes_ += bytes_[c];
  }
  array_bytes_ = 12 * static_cast<int64_t>(message_count_);
  int64_t max_column = 0;
  if (GetMaxColumnSize(&max_column) != 0) return -1;
  size_t needed = static_cast<size_t>(max_column + static_cast<int64_t>(kHeaderSize) + array_bytes_) +
                  kGenerationRoom;

  LockHandle lock = Acquire_GlobalLock(kMessageMutexName);
  if (lock == nullptr) return -1;
  auto give_up = [&] {
    if (mapping_) plat::CloseSharedBlock(mapping_);
    mapping_ = nullptr;
    view_ = nullptr;
    Release_GlobalMutex(&lock);
    return -1;
  };

  bool existed = false;
  mapping_ = plat::CreateSharedBlock(kMessageBlockName, needed, &existed);
  if (mapping_ == nullptr) return give_up();
  view_ = plat::BlockData(mapping_);
  const size_t block_size = plat::BlockSize(mapping_);
  if (view_ == nullptr || GenerationOffset(block_size) < kHeaderSize) return give_up();
  MessageCatalogHeader* header = HeaderOf(view_);

  // Reuse: the block already holds this column of a file with the same counts.
  if (header->column == column && header->marker == kMessageBlockMarker &&
      std::memcmp(header->counts, counts_, sizeof counts_) == 0) {
    Release_GlobalMutex(&lock);
    return 0;
  }
  // A block made earlier for a smaller file cannot hold this one. Leave it untouched for
  // the programs that use it, and work from the file.
  if (GenerationOffset(block_size) < static_cast<size_t>(kHeaderSize + array_bytes_ + text_bytes_))
    return give_up();

  // Invalidate before writing so that no reader trusts the block meanwhile.
  const uint32_t filling = BeginFill(view_, block_size);
  StoreRelease(&header->marker, 0);
  StoreRelease(&header->column, -1);
  std::atomic_thread_fence(std::memory_order_release);
  for (int c = 0; c < kMessageCategories; ++c) header->counts[c] = counts_[c];
  if (LoadColumn(column) != 0) {
    for (int c = 0; c < kMessageCategories; ++c) {
      header->counts[c] = 0;
      header->first[c] = 0;
    }
    EndFill(view_, block_size, filling);
    return give_up();
  }
  StoreRelease(&header->column, column);
  StoreRelease(&header->marker, kMessageBlockMarker);
  EndFill(view_, block_size, filling);
  Release_GlobalMutex(&lock);
  return 0;
}

// ---- Lookups -------------------------------------------------------------------------

// true: served from the block (its result in *result); false: the block does not hold
// the column (or was refilled during the lookup), and the file has to answer.
bool MessageManager::LookupInBlock(const char* id, int column, int size, char* out, int* length,
                                   int* result_out) const {
  if (view_ == nullptr) return false;
  const size_t block_size = plat::BlockSize(mapping_);
  uint32_t generation = 0;
  if (!BeginBlockRead(view_, block_size, &generation)) return false;
  MessageCatalogHeader* header = HeaderOf(view_);
  if (LoadAcquire(&header->marker) != kMessageBlockMarker ||
      LoadAcquire(&header->column) != column)
    return false;

  int result = -1;
  int found_length = 0;
  int category = -1;
  int64_t number = 0;
  BlockArrays arrays;
  if (ParseMessageId(id, &category, &number) &&
      GetBlockArrays(view_, block_size, &arrays)) {
    int32_t first = LoadRelaxed(&header->first[category]);
    int32_t count = LoadRelaxed(&header->counts[category]);
    if (first >= 0 && first + static_cast<int64_t>(count) <= arrays.count) {
      for (int32_t i = first; i < first + count; ++i) {
        if (arrays.ids[i] != number) continue;
        int32_t stored = arrays.lengths[i];
        int32_t offset = arrays.offsets[i];
        if (stored < 1 || offset < 0 ||
            static_cast<uint64_t>(offset) + static_cast<uint64_t>(stored) > arrays.text_area)
          break;
        found_length = stored;
        if (out != nullptr && size >= stored) {
          std::memcpy(out, arrays.texts + offset, static_cast<size_t>(stored));
          out[stored - 1] = '\0';
        }
        result = 0;
        break;
      }
    }
  }
  if (!BlockReadWasWhole(view_, block_size, generation)) {
    if (out != nullptr && size > 0) out[0] = '\0';
    return false;  // refilled meanwhile: what was read may be torn
  }
  if (length) *length = found_length;
  *result_out = result;
  return true;
}

int MessageManager::LookupInFile(const char* id, int column, int size, char* out,
                                 int* length) const {
  if (!ParseMessageId(id, nullptr, nullptr)) return -1;
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  size_t id_length = std::strlen(id);
  std::vector<char> line(kCatalogLineSize), field(kCatalogFieldSize);
  while (file.ReadLine(line.data())) {
    if (std::strncmp(line.data(), id, id_length) != 0) continue;
    if (GetCsvColumn(column, line.data(), field.data()) != 0) return -1;
    int text_length = static_cast<int>(std::strlen(field.data()));
    if (out == nullptr) {  // size query
      if (length) *length = text_length + 1;
      return 0;
    }
    if (size >= text_length) {
      int copy = text_length < size ? text_length : size - 1;
      if (copy > 0) std::memcpy(out, field.data(), static_cast<size_t>(copy));
      if (size > 0) out[copy < 0 ? 0 : copy] = '\0';
      if (length) *length = text_length + 1;
      return 0;
    }
    // This row's text does not fit: the search goes on with the following lines.
  }
  return -1;
}

int MessageManager::GetMessage(const char* id, int column, int size, char* out) {
  if (out != nullptr && size > 0) out[0] = '\0';
  if (out == nullptr) return -1;
  int result = -1;
  if (LookupInBlock(id, column, size, out, nullptr, &result)) return result;
  return LookupInFile(id, column, size, out, nullptr);
}

int MessageManager::GetMessageSize(const char* id, int column, int* size) {
  if (size == nullptr) return -1;
  int length = 0;
  int result = -1;
  if (LookupInBlock(id, column, 0, nullptr, &length, &result)) {
    if (result == 0) *size = length;
    return result;
  }
  if (LookupInFile(id, column, 0, nullptr, &length) != 0) return -1;
  *size = length;
  return 0;
}

// ---- 16-bit forms --------------------------------------------------------------------

namespace {

// The 8-bit form of a 16-bit id; false when it is longer than 256 characters.
bool NarrowId(const char16_t* id, std::string* narrow) {
  if (id == nullptr) return false;
  std::u16string wide(id);
  if (wide.size() > kMaxIdLength16) return false;
  *narrow = plat::FromUtf16(wide, 0);
  if (narrow->size() > kMaxIdLength16) narrow->resize(kMaxIdLength16);
  return true;
}

}  // namespace

int MessageManager::GetMessageW(const char16_t* id, int column, int size, char16_t* out) {
  if (out != nullptr && size > 0) out[0] = u'\0';
  std::string narrow_id;
  if (!NarrowId(id, &narrow_id)) {
    Debug_Trace("**ERROR** GetMessageW too long\n");
    return -1;
  }
  if (out == nullptr || size <= 0) return -1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
  if (!text) {
    Debug_Trace("**ERROR** GetMessageW malloc \n");
    return -1;
  }
  int result = GetMessage(narrow_id.c_str(), column, size, text.get());
  std::u16string wide = plat::ToUtf16(text.get(), 0);
  size_t copy = wide.size() < static_cast<size_t>(size - 1) ? wide.size() : static_cast<size_t>(size - 1);
  std::memcpy(out, wide.data(), copy * sizeof(char16_t));
  out[copy] = u'\0';
  return result;
}

int MessageManager::GetMessageSizeW(const char16_t* id, int column, int* size) {
  std::string narrow_id;
  if (!NarrowId(id, &narrow_id)) {
    Debug_Trace("GetMessageSizeW too long\n");
    if (size) *size = 0;
    return -1;
  }
  return GetMessageSize(narrow_id.c_str(), column, size);
}

// ---- Language rows -------------------------------------------------------------------

int MessageManager::GetLanguageInfo(int column, int number, int size, char* out) {
  if (out != nullptr && size > 0) out[0] = '\0';
  if (number < 0 || number > 9999 || out == nullptr) return -1;
  char id[16];
  std::snprintf(id, sizeof id, "LNG%09d", number);
  int length = 0;
  if (LookupInFile(id, column, 0, nullptr, &length) != 0 || length > size) return -1;
  return LookupInFile(id, column, size, out, nullptr);
}

int MessageManager::GetLanguageInfoSize(int column, int number, int* size) {
  if (size == nullptr) return -1;
  *size = 0;
  if (number < 0 || number > 9999) return -1;
  char id[16];
  std::snprintf(id, sizeof id, "LNG%09d", number);
  int length = 0;
  if (LookupInFile(id, column, 0, nullptr, &length) != 0) return -1;
  *size = length > 1 ? length : 0;
  return 0;
}

int MessageManager::GetNumOfLanguageInfo(int* count) {
  if (count == nullptr) return -1;
  uint32_t generation = 0;
  if (view_ != nullptr && BeginBlockRead(view_, plat::BlockSize(mapping_), &generation) &&
      LoadAcquire(&HeaderOf(view_)->marker) == kMessageBlockMarker) {
    const int32_t held = LoadRelaxed(&HeaderOf(view_)->counts[0]);
    if (BlockReadWasWhole(view_, plat::BlockSize(mapping_), generation)) {
      *count = held;
      return 0;
    }
  }
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  *count = 0;
  std::vector<char> line(kCatalogLineSize);
  while (file.ReadLine(line.data()))
    if (std::strncmp(line.data(), "LNG", 3) == 0) ++*count;
  return 0;
}

int MessageManager::GetLanguageInfoIdList(uint16_t* out, int room) {
  if (out == nullptr || room < 0) return -1;
  BlockArrays arrays;
  uint32_t generation = 0;
  if (view_ != nullptr && BeginBlockRead(view_, plat::BlockSize(mapping_), &generation) &&
      LoadAcquire(&HeaderOf(view_)->marker) == kMessageBlockMarker &&
      GetBlockArrays(view_, plat::BlockSize(mapping_), &arrays)) {
    MessageCatalogHeader* header = HeaderOf(view_);
    int32_t first = LoadRelaxed(&header->first[0]), count = LoadRelaxed(&header->counts[0]);
    if (first >= 0 && first + static_cast<int64_t>(count) <= arrays.count && count <= room) {
      std::vector<uint16_t> ids(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) ids[i] = static_cast<uint16_t>(arrays.ids[first + i]);
      if (BlockReadWasWhole(view_, plat::BlockSize(mapping_), generation)) {
        std::copy(ids.begin(), ids.end(), out);
        return 0;
      }
    }
  }
  CatalogFile file;
  if (!file.IsOpen()) return -1;
  std::vector<char> line(kCatalogLineSize);
  int index = 0;
  while (file.ReadLine(line.data())) {
    if (std::strncmp(line.data(), "LNG", 3) != 0) continue;
    if (index == room) return -1;
    out[index++] = static_cast<uint16_t>(Parse_Number6(line.data() + 3));
  }
  return 0;
}
