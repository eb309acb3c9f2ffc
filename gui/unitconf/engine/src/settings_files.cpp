/*
 * Saves the values of a settings tree to a text file and applies such a file to a tree again.
 * Writing walks down to the nodes that hold leaves and gives each a "<Page>" section with its
 * category, page number and value lines; reading finds the page by those two numbers and passes
 * its lines to ApplyValueLine. Both directions depend on the tag order "<FuncID>", "<SubID>",
 * "<Settings>". The writer puts "<Model>" first, so that a file for another model is refused
 * before its values reach the tree.
 */
#include "unitconf/engine/settings_files.h"

#include <cstdlib>
#include <cstring>

#include "common/device_record.h"
#include "platform/text.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/values/item_edit_state.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

constexpr size_t kLongestPath = 260;
constexpr size_t kLongestLine = 4096;
constexpr int kCutShort = -2;

std::string FilePath(const std::u16string& path) {
  std::string narrow = plat::FromUtf16(path);
  if (narrow.size() > kLongestPath) narrow.resize(kLongestPath);
  return narrow;
}

bool StartsWith(const std::string& line, const char* tag) {
  return line.compare(0, std::strlen(tag), tag) == 0;
}

std::string WithoutLineEnd(std::string line) {
  const size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  return line;
}

bool ReadLine(FILE* file, std::string* line) { return ReadFileLine(file, line, kLongestLine); }

// Device pages have their own set of unsaved items; pages of all other categories share the NIC
// set.
bool NotSaved(const InterTreeNode& page, int32_t id) {
  const SettingItemTables& tables = SettingTables();
  if (page.categoryId == kDeviceCategory) return tables.NotSavedDeviceItems.count(id) != 0;
  return tables.NotSavedNicItems.count(id) != 0;
}

// Writes an item only if it is editable and may be saved and, with checked_only set, is checked.
// The companion items written further down do not pass through these tests.
void WriteLeaf(FILE* file, InterTreeNode* page, LeafTreeNode* leaf, int32_t checked_only) {
  if (checked_only != 0 && leaf->checked != 1) return;
  const int32_t id = static_cast<int32_t>(leaf->ItemId());
  // On a private MIB page the edit state is looked up under the page's own key; item 204 and the
  // other categories use "0".
  const std::u16string key =
      page->categoryId == kPrivateMibCategory && id != 204 ? PageValueKey(*page) : u"0";
  if (GetItemEditState(leaf, page, key) != kEditable) return;
  if (NotSaved(*page, id)) return;
  int32_t mode = kLineSend;
  GetItemOutputMode(leaf, page, &mode);
  WriteItemLines(file, leaf, true, mode);
  // Companions are added only when this item's own mode is kLineSend, and they are then written
  // with that mode, whatever their own would be.
  if (mode != kLineSend) return;
  if (leaf->GuiType() == 34) {
    if (const auto* multi = DescriptorAs<MultiSetting_ItemGUIData>(leaf->guiData.get())) {
      for (int32_t target : multi->targetItemIds) {
        if (LeafTreeNode* other = FindPageItem(page, target)) WriteItemLines(file, other, true, kLineSend);
      }
    }
  } else if (leaf->GuiType() == 63) {
    if (const auto* wep = DescriptorAs<WepKeyEdit_ItemGUIData>(leaf->guiData.get())) {
      for (auto& child : page->children) {
        LeafTreeNode* other = child->AsLeaf();
        if (other != nullptr && wep->keySizeItemIds.count(static_cast<int32_t>(other->ItemId())) != 0) {
          WriteItemLines(file, other, true, kLineSend);
        }
      }
    }
  }
}

// Skips to the line that starts with `tag`; false at the end or at a "<Page>" line.
bool SkipTo(FILE* file, const char* tag) {
  std::string line;
  // The line that ends the search is consumed, so after a match the next read gives the line below
  // the tag.
  while (ReadLine(file, &line)) {
    if (StartsWith(line, tag)) return true;
    if (StartsWith(line, "<Page>")) return false;
  }
  return false;
}

bool ReadNumberLine(FILE* file, int32_t* number) {
  std::string line;
  if (!ReadLine(file, &line)) return false;
  *number = static_cast<int32_t>(std::strtol(line.c_str(), nullptr, 10));
  return true;
}

// After a "<Page>" line: 0 at the next "<Page>" line or at the end of the file; -2 when the
// section's tags are missing or out of order. *next_page tells which of the two ended it.
int ReadPageSection(InterTreeNode* root, FILE* file, bool* next_page) {
  *next_page = false;
  int32_t category = -1, page_id = -1;
  if (!SkipTo(file, "<FuncID>") || !ReadNumberLine(file, &category)) return kCutShort;
  if (!SkipTo(file, "<SubID>") || !ReadNumberLine(file, &page_id)) return kCutShort;
  if (!SkipTo(file, "<Settings>")) return kCutShort;
  if (category < 0 || page_id < 0) return kCutShort;
  // A page this tree lacks gives null. Its lines are still read but dropped, so that the sections
  // after it can be reached.
  InterTreeNode* page = FindPage(root, category, page_id);
  std::string line;
  while (ReadLine(file, &line)) {
    // This line is now consumed, so the caller must be told that a new section has begun.
    if (StartsWith(line, "<Page>")) {
      *next_page = true;
      return 0;
    }
    if (page != nullptr && !WithoutLineEnd(line).empty()) ApplyValueLine(page, false, line, "", true);
  }
  return 0;
}

}  // namespace

int WritePageSettings(InterTreeNode* node, FILE* file, int32_t checked_only) {
  if (node == nullptr || file == nullptr) return 0;
  if (node->hasLeaves != 1) {
    for (auto& child : node->children) {
      if (InterTreeNode* inner = child->AsInner()) WritePageSettings(inner, file, checked_only);
    }
    return 0;
  }
  // The check mark counts only at nodes with leaves; an unchecked group above them is still
  // searched for checked pages.
  if (checked_only != 0 && node->checked != 1) return 0;
  std::fprintf(file, "%s\n\n", "<Page>");
  std::fprintf(file, "%s\n%d\n%s\n%d\n%s\n", "<FuncID>", node->categoryId, "<SubID>",
               node->pageId, "<Settings>");
  for (auto& child : node->children) {
    if (LeafTreeNode* leaf = child->AsLeaf()) WriteLeaf(file, node, leaf, checked_only);
  }
  std::fprintf(file, "\n");
  return 0;
}

int WriteSettingsFile(const DeviceRecord& first_record, InterTreeNode* root,
                      const std::u16string& path, int32_t checked_only) {
  FILE* file = std::fopen(FilePath(path).c_str(), "w");
  if (file == nullptr) return -1;
  const std::string model(first_record.modelName,
                          strnlen(first_record.modelName, sizeof first_record.modelName));
  std::fprintf(file, "%s\n", "<Model>");
  std::fprintf(file, "%s\n\n", model.c_str());
  WritePageSettings(root, file, checked_only);
  // Buffered output may fail only when it is flushed, so the close decides whether the file counts
  // as written.
  return std::fclose(file) == 0 ? 0 : -1;
}

// Returns 0 once a page section was read, -1 if the file does not open, -2 if it has no page or a
// section is cut short, and -3 for another model. Pages applied before a later section fails keep
// their new values.
int ReadSettingsFile(const std::vector<DeviceRecord>& records, InterTreeNode* root,
                     const std::u16string& path) {
  FILE* file = std::fopen(FilePath(path).c_str(), "rb");
  if (file == nullptr) return -1;
  int result = kCutShort;  // no page met yet
  bool page_met = false;
  std::string line;
  bool pending_page = false;
  // With a page pending, its "<Page>" line was already taken by the section before, so this round
  // reads no new line.
  while (pending_page || ReadLine(file, &line)) {
    if (pending_page || StartsWith(line, "<Page>")) {
      pending_page = false;
      page_met = true;
      bool next_page = false;
      const int section = ReadPageSection(root, file, &next_page);
      if (section != 0) {
        std::fclose(file);
        return section;
      }
      pending_page = next_page;
      continue;
    }
    if (StartsWith(line, "<Model>")) {
      std::string model;
      if (!ReadLine(file, &model)) {
        std::fclose(file);
        return kCutShort;
      }
      model = WithoutLineEnd(model);
      for (const DeviceRecord& record : records) {
        const std::string name(record.modelName, strnlen(record.modelName, sizeof record.modelName));
        // The record's name must begin with the file's model: "X10" in the file accepts a record
        // named "X100", but "X100" in the file refuses "X10".
        if (name.compare(0, model.size(), model) != 0) {
          std::fclose(file);
          return -3;
        }
      }
    }
  }
  std::fclose(file);
  result = page_met ? 0 : kCutShort;
  return result;
}

// Searches depth first and returns the first match. A node with leaves ends its branch: its
// children are not searched.
InterTreeNode* FindPage(InterTreeNode* node, int32_t category_id, int32_t page_id) {
  if (node == nullptr) return nullptr;
  if (node->hasLeaves == 1) {
    return node->categoryId == category_id && node->pageId == page_id ? node : nullptr;
  }
  for (auto& child : node->children) {
    InterTreeNode* inner = child->AsInner();
    if (inner == nullptr) continue;
    if (InterTreeNode* found = FindPage(inner, category_id, page_id)) return found;
  }
  return nullptr;
}

}  // namespace unitconf
