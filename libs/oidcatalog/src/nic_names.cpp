// Display names of network cards: the maker's print servers by their card type code, other
// cards by the model named in the description text, with a generation mark or the card's
// firmware version added from the message catalog.
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/message_manager.h"
#include "common/number_text.h"
#include "common/user_folder.h"
#include "nic_info_manager.h"

namespace catalog {
namespace {

constexpr char kGenerationMessage[] = "NIC000000001";
constexpr char kMakerWord[] = "Quenmar ";
constexpr size_t kNameChars = 255;

enum class MarkRule { kNone, kFirst, kByModelId, kByModelName };

struct PrintServerModel {
  int code;
  const char* name;
  MarkRule mark;
};

// The maker's print servers. One row takes its generation mark from the model id; that
// model's name gets the mark also when the description text names it.
constexpr PrintServerModel kPrintServers[] = {
    {2050, "KV-3100", MarkRule::kNone},
    {2061, "KV-6100h", MarkRule::kByModelId},
    {2072, "KV-7200", MarkRule::kByModelName},
    {2080, "KV-8000", MarkRule::kFirst},
};
constexpr char kModelIdMarkedName[] = "KV-6100h";

// The model id of a description text: after "MID ", up to the character before "FID ", or
// 6 characters when no "FID " follows.
std::string ModelIdOf(const std::string& description) {
  size_t mid = description.find("MID ");
  if (mid == std::string::npos) return std::string();
  size_t start = mid + 4;
  size_t fid = description.find("FID ", start);
  if (fid == std::string::npos) return description.substr(start, 6);
  return fid > start ? description.substr(start, fid - 1 - start) : std::string();
}

// Generation 1 or 2 chosen by the model id; 0 when the id calls for no mark.
int GenerationByModelId(const std::string& model_id) {
  if (model_id == "KV61H1") return 1;
  if (model_id == "KV61H2") return 2;
  return 0;
}

int GenerationByModelName(const std::string& model_name) {
  return model_name.find("7200e") != std::string::npos ? 2 : 1;
}

// The text of the generation message, read with the size request first.
int ReadGenerationText(int language, std::string* text) {
  int size = 0;
  int result = MessageManager_GetMessageSize(kGenerationMessage, language, &size);
  if (result < 0) return result;
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  result = MessageManager_GetMessage(kGenerationMessage, language, size + 1, buffer.data());
  if (result < 0) return result;
  text->assign(buffer.data());
  return 0;
}

// The generation text of a language, kept for the process: every device of a list asks
// for it (the console's rows, the CSV export), and each lookup without the shared message
// block reads the whole catalog file. A kept text is looked at again (one stat of the file,
// read anew when it changed) once a second at most, and one kept for another installation
// (another path of the file) is never used.
int GenerationText(int language, std::string* text) {
  using Clock = std::chrono::steady_clock;
  struct FileSeen {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec written = {};
    bool operator==(const FileSeen& o) const {
      return device == o.device && inode == o.inode && size == o.size &&
             written.tv_sec == o.written.tv_sec && written.tv_nsec == o.written.tv_nsec;
    }
  };
  struct Kept {
    FileSeen file;
    Clock::time_point looked;
    std::string text;
  };
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, Kept> kept_texts;
  auto* kept = &kept_texts;
  char path[kInstallPathSize];
  Get_InstallPath(kMessageCatalogFile, path);
  const auto key = std::make_pair(std::string(path), language);
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard<std::mutex> hold(mutex);
    auto found = kept->find(key);
    if (found != kept->end() && now - found->second.looked < std::chrono::seconds(1)) {
      *text = found->second.text;
      return 0;
    }
  }
  struct stat st;
  const bool seen = stat(path, &st) == 0;
  const FileSeen file{seen ? st.st_dev : 0, seen ? st.st_ino : 0, seen ? st.st_size : 0,
                      seen ? st.st_mtim : timespec{}};
  if (seen) {
    std::lock_guard<std::mutex> hold(mutex);
    auto found = kept->find(key);
    if (found != kept->end() && found->second.file == file) {
      found->second.looked = now;
      *text = found->second.text;
      return 0;
    }
  }
  const int result = ReadGenerationText(language, text);
  std::lock_guard<std::mutex> hold(mutex);
  if (result >= 0 && seen) {
    (*kept)[key] = Kept{file, now, *text};
  } else {
    kept->erase(key);
  }
  return result;
}

int AppendGeneration(int generation, int language, std::string* name) {
  if (generation == 0) return 0;
  std::string text;
  int result = GenerationText(language, &text);
  if (result < 0) return result;
  *name += " (" + text + (generation == 1 ? " 1)" : " 2)");
  return 0;
}

// " (<message> <firmware>)" when the description text carries "FID ".
int AppendFirmware(const std::string& description, int language, std::string* name) {
  size_t fid = description.find("FID ");
  if (fid == std::string::npos) return 0;
  std::string text;
  int result = GenerationText(language, &text);
  if (result < 0) return result;
  *name += " (" + text + " " + description.substr(fid + 4) + ")";
  return 0;
}

const PrintServerModel* FindPrintServer(int code) {
  for (const PrintServerModel& model : kPrintServers) {
    if (model.code == code) return &model;
  }
  return nullptr;
}

int BuildMakerCardName(const std::string& description, const std::string& card_text,
                       const std::string& model_name, int language, std::string* name) {
  if (const PrintServerModel* model = FindPrintServer(Parse_Number6(card_text.c_str()))) {
    *name = model->name;
    switch (model->mark) {
      case MarkRule::kFirst: return AppendGeneration(1, language, name);
      case MarkRule::kByModelName:
        return AppendGeneration(GenerationByModelName(model_name), language, name);
      case MarkRule::kByModelId:
        return AppendGeneration(GenerationByModelId(ModelIdOf(description)), language, name);
      case MarkRule::kNone: return AppendFirmware(description, language, name);
    }
  }
  size_t start = description.find(kMakerWord);
  start = start == std::string::npos ? 0 : start + std::strlen(kMakerWord);
  size_t comma = description.find(',', start);
  if (comma == std::string::npos) return 0;
  *name = description.substr(start, comma - start);
  if (*name == kModelIdMarkedName) {
    return AppendGeneration(GenerationByModelId(ModelIdOf(description)), language, name);
  }
  return AppendFirmware(description, language, name);
}

}  // namespace

int NICInfoManager::GetNicName(int kind, const char* description, const char* card_text,
                               const char* model_name, int language, char* name) {
  if (!name) return -1;
  name[0] = '\0';
  std::string desc = description ? description : "";
  std::string card = card_text ? card_text : "";
  std::string model = model_name ? model_name : "";
  std::string built;
  int result = 0;
  if (kind == 3 || kind == 4) {
    built = card;
  } else if (kind == 1 || kind == 2) {
    result = BuildMakerCardName(desc, card, model, language, &built);
  }
  built = built.substr(0, kNameChars);
  std::memcpy(name, built.c_str(), built.size() + 1);
  return result;
}

}  // namespace catalog
