/*
 * Keeps a size-limited text log in the user folder: each event reads the whole file, adds one line
 * and replaces the file in one step.
 */
#include "store_events.h"

#include <ctime>

#include "common/damaged_file.h"
#include "common/user_folder.h"
#include "store_folder.h"

namespace prefstore {
namespace {

constexpr size_t kKeptEventBytes = 64 * 1024;

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return std::strftime(text, sizeof text, format, &local) > 0 ? std::string(text) : std::string();
}

}  // namespace

void RecordStoreEvent(const std::string& text) {
  std::string record;
  ReadUserFile(kStoreEventsFileName, &record);
  record += LocalTime("%Y-%m-%d %H:%M:%S") + " " + text + "\n";
  if (record.size() > kKeptEventBytes) {
    // A record of 65,600 bytes is searched from byte 64, and all up to the first line feed found
    // there goes, so the log still starts with a whole line.
    const size_t cut = record.find('\n', record.size() - kKeptEventBytes);
    record.erase(0, cut == std::string::npos ? 0 : cut + 1);
  }
  ReplaceUserFile(kStoreEventsFileName, record);
}

std::string KeepDamagedFileAside(const std::string& name) {
  if (!StoreFolder().IsReady()) return std::string();
  return ::KeepDamagedFileAside(UserPath(name));
}

}  // namespace prefstore
