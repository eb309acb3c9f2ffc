// The message catalog: every user-visible text is a message id (three letters and nine
// digits, "PRO000000101") looked up in the installation's "string.csv" in a language column
// 1..12. Programs that call MessageManager_Init share the texts of their column through the
// named shared block "SHARED_MESSAGEMANAGER_RED3"; a program that did not initialise, or
// asks for another column than the block holds, reads the file for each lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shared_block.h"

inline constexpr char kMessageBlockName[] = "SHARED_MESSAGEMANAGER_RED3";
inline constexpr char kMessageMutexName[] = "MUTEX_MESSAGEMANAGER_RED3";
inline constexpr char kMessageCatalogFile[] = "string.csv";
inline constexpr int kMessageCategories = 6;     // LNG, MES, DEV, NIC, CTL, PRO
inline constexpr int kMessageColumns = 12;
inline constexpr size_t kCatalogLineSize = 4096;   // at most 4095 bytes of a line are seen
inline constexpr size_t kCatalogFieldSize = 4097;

#pragma pack(push, 1)
// Head of the shared block; the three arrays ids[N], lengths[N], offsets[N] (int32 each)
// and the text area follow it. The block ends with 8 bytes more than the texts of the
// largest column need; its last aligned 4 bytes are the generation word, which every fill
// makes odd while it writes and advances to the next even value when it is done.
struct MessageCatalogHeader {
  int32_t column;                      // 1..12; -1 after a failed fill
  int32_t counts[kMessageCategories];  // messages held per category
  int32_t first[kMessageCategories];   // index of each category's first message
  int32_t marker;                      // kMessageBlockMarker when valid, 0 after a failed fill
};
#pragma pack(pop)
static_assert(sizeof(MessageCatalogHeader) == 56);
inline constexpr int32_t kMessageBlockMarker = 56;

class MessageManager {
 public:
  MessageManager();
  ~MessageManager();
  MessageManager(const MessageManager&) = delete;
  MessageManager& operator=(const MessageManager&) = delete;

  // Creates, reuses or refills the shared block for the column. 0 or -1 (file mode then).
  int Init(int column);
  bool IsMapped() const { return view_ != nullptr; }

  // 8-bit lookup. out is emptied first. 0 or -1.
  int GetMessage(const char* id, int column, int size, char* out);
  // Text length + 1 into *size. 0 or -1.
  int GetMessageSize(const char* id, int column, int* size);
  // 16-bit forms; size counts char16_t.
  int GetMessageW(const char16_t* id, int column, int size, char16_t* out);
  int GetMessageSizeW(const char16_t* id, int column, int* size);

  // Row "LNG" + number as 9 digits, read from the file. Numbers over 4 digits: -1.
  int GetLanguageInfo(int column, int number, int size, char* out);
  int GetLanguageInfoSize(int column, int number, int* size);
  int GetNumOfLanguageInfo(int* count);
  // Numbers of all LNG rows, in order, into out, which holds room entries (the count
  // GetNumOfLanguageInfo gave). -1 when the catalog holds more rows than room (the file
  // or the block changed since the count): only the first room numbers are written.
  int GetLanguageInfoIdList(uint16_t* out, int room);

  // True when text is a message id; category 0..5 and its number.
  static bool ParseMessageId(const char* text, int* category, int64_t* number);
  // The column-th field of a catalog line (field 0 is the id) into out (4097 bytes).
  // 0 (an empty text when the line has fewer fields) or -1 (no line end, open quote).
  static int GetCsvColumn(int column, const char* line, char* out);
  static int GetCsvFieldSize(const char* text, int* size);
  static int MakeCsvField(const char* text, int size, char* out);

  // The steps of Init.
  int GetMaxColumnSize(int64_t* size);
  int CountMessages(int column, int32_t counts[kMessageCategories],
                    int64_t bytes[kMessageCategories]);
  int LoadColumn(int column);

 private:
  bool LookupInBlock(const char* id, int column, int size, char* out, int* length,
                     int* result) const;
  int LookupInFile(const char* id, int column, int size, char* out, int* length) const;

  void* view_ = nullptr;
  plat::SharedBlock* mapping_ = nullptr;
  int64_t array_bytes_ = 0;
  int32_t message_count_ = 0;
  int64_t text_bytes_ = 0;
  int32_t counts_[kMessageCategories] = {};
  int64_t bytes_[kMessageCategories] = {};
};

// C entries over the program's one instance (a temporary file-mode instance when none).
int MessageManager_Init(int column);
void MessageManager_Exit();
int MessageManager_GetMessage(const char* id, int column, int size, char* out);
// Text length + 2 on success; 1 and -1 on failure.
int MessageManager_GetMessageSize(const char* id, int column, int* size);
int MessageManager_GetMessageW(const char16_t* id, int column, int size, char16_t* out);
int MessageManager_GetMessageSizeW(const char16_t* id, int column, int* size);
// Size of row LNG000000001 in the column (length + 1; 0 when empty or missing).
int MessageManager_GetLanguageInfoSize(int column, int* size);
int MessageManager_GetLanguageInfoSize2(int column, int* size);
bool MessageManager_IsAvailable();

// Convenience for C++ callers: the text of an id in the column, empty when not found.
std::string Get_MessageText(const char* id, int column);
std::u16string Get_MessageTextW(const char16_t* id, int column);
