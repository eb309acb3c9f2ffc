// Writes the key reorder of two logs as the rewinding search finds it, for the benchmark:
//   csvkeysort_rewinding <old log> <new log> <output> <key column>...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "key_reorder.h"
#include "rewinding_reorder.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s old new output key...\n", argv[0]);
    return 2;
  }
  std::FILE* old_log = std::fopen(argv[1], "rb");
  std::FILE* new_log = std::fopen(argv[2], "rb");
  if (old_log == nullptr || new_log == nullptr) return 4;
  const keysort::KeyColumns keys =
      keysort::ParseKeyColumns(std::vector<std::string>(argv + 4, argv + argc), stderr);
  std::string output;
  const bool written = keysort_reference::RewindingReorder(old_log, new_log, keys, &output);
  std::fclose(old_log);
  std::fclose(new_log);
  std::ofstream(argv[3], std::ios::binary) << output;
  return written ? 0 : 6;
}
