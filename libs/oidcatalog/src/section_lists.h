// The list sections shared by model, network-card and wireless files: "<Page>",
// "<Multiple>", "<Help>", "<Select>" and "<SendOrder>". Each reader opens the file, finds
// the line that begins with the section's tag and reads the section's lines; a count
// reader comes with a list reader that writes at most max entries.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

inline constexpr char kPageTag[] = "<Page>";
inline constexpr char kMultipleTag[] = "<Multiple>";
inline constexpr char kHelpTag[] = "<Help>";
inline constexpr char kSelectTag[] = "<Select>";
inline constexpr char kSendOrderTag[] = "<SendOrder>";

// How the items of a page or row line are read.
struct ItemRules {
  // Items may carry a capability condition "(...)" that must hold for them to count.
  bool capability_conditions = false;
  const uint8_t* capabilities = nullptr;
  // A row missing from "<Multiple>" gives 0 items (pages give -1).
  bool missing_key_is_empty = false;
};

// Paths longer than this are refused by every reader.
inline constexpr size_t kMaxCatalogPath = 255;

// "<Page>" / "<Multiple>": the keys of the lines whose condition holds.
int CountKeyLines(const std::string& path, const char* tag, const uint8_t* conditions,
                  int32_t* count);
int ListKeyLines(const std::string& path, const char* tag, const uint8_t* conditions, int max,
                 int32_t* keys);

// The items of the first line whose key equals key.
int CountItemsOfKey(const std::string& path, const char* tag, int key, const ItemRules& rules,
                    int32_t* count);
int ListItemsOfKey(const std::string& path, const char* tag, int key, const ItemRules& rules,
                   int max, int32_t* item_ids);

// "<Help>": the topic of a page, cut to max_chars characters.
int ReadHelpName(const std::string& path, int page, size_t max_chars, char* name);

// "<Select>".
int CountSelectLines(const std::string& path, int32_t* count);
int ListSelectLines(const std::string& path, int max, int32_t* item_ids);
int CountSelectValues(const std::string& path, int item_id, int32_t* count);
int ListSelectValues(const std::string& path, int item_id, int max, int32_t* values);

// "<SendOrder>": the items of a group and letter, in the order they are written.
int CountSendOrder(const std::string& path, int group, int letter, int32_t* count);
int ListSendOrder(const std::string& path, int group, int letter, int max, int32_t* item_ids);

}  // namespace catalog
