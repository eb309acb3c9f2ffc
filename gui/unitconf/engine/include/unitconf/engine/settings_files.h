// Settings files (".uxs"): the values of a device's setting pages kept in a text file, to be
// loaded later into the tree of the same device or of other devices of its model and sent.
//
//   <Model>            the first open device's model name
//   (model name)
//   (empty line)
//   <Page>             for each page written
//   (empty line)
//   <FuncID> / category id / <SubID> / page number / <Settings>
//   item lines          "item id,0,value key,value"
//   (empty line)
//
// A reader matches each tag by its start and skips other lines between the tags.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "unitconf/items/setting_tree.h"

struct DeviceRecord;

namespace unitconf {

// 0; -1 when the file cannot be created.
int WriteSettingsFile(const DeviceRecord& first_record, InterTreeNode* root,
                      const std::u16string& path, int32_t checked_only);
// Writes the pages below `node` (only checked pages and items with `checked_only`). 0.
int WritePageSettings(InterTreeNode* node, FILE* file, int32_t checked_only);

// 0; -1 cannot open; -2 no page, or a page section cut short or out of order; -3 the model
// line does not begin every open device's model name.
int ReadSettingsFile(const std::vector<DeviceRecord>& records, InterTreeNode* root,
                     const std::u16string& path);

// The first page below `node` (depth first) with the category and page number, or null.
InterTreeNode* FindPage(InterTreeNode* node, int32_t category_id, int32_t page_id);

}  // namespace unitconf
