// The log of every log device in the block layout of earlier releases ("Download_OldVer_Log").
#include "common/message_manager.h"
#include "common/user_folder.h"
#include "log_device_manager.h"
#include "platform/replace_file.h"

namespace jobledger {

namespace {

constexpr const char* kCaptionIds[] = {"MES000120002", "MES000120111", "MES000120174",
                                       "MES000120112", "MES000120113", "MES000120114",
                                       "MES000120188"};
constexpr char kTitleId[] = "MES000120107";
constexpr int kLanguageColumn = 1;
constexpr size_t kMaxTitle = 99;

OldVersionTexts ReadOldVersionTexts() {
  OldVersionTexts texts;
  for (const char* id : kCaptionIds) {
    if (id != kCaptionIds[0]) texts.caption += ",";
    texts.caption += Get_MessageText(id, kLanguageColumn);
  }
  texts.title = Get_MessageText(kTitleId, kLanguageColumn).substr(0, kMaxTitle);
  return texts;
}

}  // namespace

int LogDeviceManager::DownloadOldVersionLog(const std::string& path) const {
  if (path.empty()) return -1;
  char full_path[4096];
  Get_UserFolder().ResolvePath(path.c_str(), full_path, sizeof full_path);
  const OldVersionTexts texts = ReadOldVersionTexts();
  std::string text;
  // One block per log device in list order, written by the first device of that identifier;
  // an empty line after each block.
  for (const auto& listed : devices_) {
    for (const auto& device : devices_) {
      if (device->deviceId() != listed->deviceId()) continue;
      device->WriteOldVersionLog(texts, &text);
      text += "\r\n";
      break;
    }
  }
  plat::ReplacingFileWriter writer(full_path, AccessOfWrittenFile(full_path));
  writer.Write(text);
  return writer.Commit() ? 0 : -1;
}

}  // namespace jobledger
