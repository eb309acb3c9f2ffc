// Classification of a device's discovery answer as the maker's or another vendor's.
#pragma once
#include <cstdint>

#include "prefstore/maker_answer_entry.h"

namespace prefstore {

// The flag for answer kind k over the entries; 0, or -1 as Get_MakerFlag reports it.
int ClassifyMakerAnswer(int kind, int count, const MakerAnswerEntry* entries, uint8_t* flag);

}  // namespace prefstore
