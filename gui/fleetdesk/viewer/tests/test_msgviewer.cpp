// A test double of the developer library "msgviewer", never staged: its presence turns the
// console's message-id viewer on. Its own list holds a known id, an unknown one, an id of
// 11 characters, one of 13 (which the viewer skips), one whose size cannot be read, and the
// known id twice; a list file holds one id per line.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& OwnList() {
  static const std::vector<std::string> ids = {"PRO000000101", "PRO000999999", "PRO00000010",
                                               "PRO0000001011", "BROKEN", "MES000010101", "PRO000000101"};
  return ids;
}

std::vector<std::string> FileList(const char* path) {
  std::vector<std::string> ids;
  std::ifstream in(path != nullptr ? path : "");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) ids.push_back(line);
  return ids;
}

int Count(const std::vector<std::string>& ids, int32_t* count) {
  if (count == nullptr) return -1;
  *count = static_cast<int32_t>(ids.size());
  return 0;
}

int Size(const std::vector<std::string>& ids, int32_t index, int32_t* length) {
  if (length == nullptr || index < 0 || static_cast<size_t>(index) >= ids.size()) return -1;
  if (ids[index] == "BROKEN") return -1;
  *length = static_cast<int32_t>(ids[index].size());
  return 0;
}

int Id(const std::vector<std::string>& ids, int32_t index, int32_t size, char* buffer) {
  if (buffer == nullptr || index < 0 || static_cast<size_t>(index) >= ids.size()) return -1;
  if (static_cast<size_t>(size) <= ids[index].size()) return -1;
  std::memcpy(buffer, ids[index].c_str(), ids[index].size() + 1);
  return 0;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int GetNumOfMsg(int32_t* count) { return Count(OwnList(), count); }
__attribute__((visibility("default"))) int GetMsgIdSize(int32_t index, int32_t* length) {
  return Size(OwnList(), index, length);
}
__attribute__((visibility("default"))) int GetMsgId(int32_t index, int32_t size, char* buffer) {
  return Id(OwnList(), index, size, buffer);
}
__attribute__((visibility("default"))) int GetNumOfMsgEx(int32_t* count, const char* path) {
  return Count(FileList(path), count);
}
__attribute__((visibility("default"))) int GetMsgIdSizeEx(int32_t index, int32_t* length, const char* path) {
  return Size(FileList(path), index, length);
}
__attribute__((visibility("default"))) int GetMsgIdEx(int32_t index, int32_t size, char* buffer, const char* path) {
  return Id(FileList(path), index, size, buffer);
}
}
