// Dependent selections and validity lists of network-card and wireless files.
//
// "<Depend Select>" blocks give the allowed values of an item for each value of its parent
// (block line "item,parent") or of its two parents (block line "[item,first parent value"
// and a second line "first parent,second parent"); each data line is the deciding parent
// value followed by the allowed values. "<Depend Valid>" blocks ("item,parent") list values
// that belong to the item together with its parent. A missing block or value line gives
// the count 0 and the result 0, so that the caller shows no values.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

int CountTwoDimSelectBlocks(const std::string& path, int32_t* count);
int ListTwoDimSelectBlocks(const std::string& path, int max, int32_t* item_ids,
                           int32_t* parent_ids);
int CountThreeDimSelectBlocks(const std::string& path, int32_t* count);
int ListThreeDimSelectBlocks(const std::string& path, int max, int32_t* item_ids,
                             int32_t* first_parent_ids, int32_t* second_parent_ids);

// values may be null for a count (max is then ignored).
int TwoDimSelectValues(const std::string& path, int item_id, int parent_value, int parent_id,
                       int max, int32_t* values, int32_t* count);
int ThreeDimSelectValues(const std::string& path, int item_id, int first_parent_value,
                         int first_parent_id, int second_parent_value, int second_parent_id,
                         int max, int32_t* values, int32_t* count);
int CountValidValues(const std::string& path, int item_id, int parent_id, int32_t* count);
int ListValidValues(const std::string& path, int item_id, int parent_id, int max,
                    int32_t* values);

}  // namespace catalog
