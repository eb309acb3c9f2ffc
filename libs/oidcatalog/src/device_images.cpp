// The picture of a device: the "<Image>" section of its model file names a picture folder
// and rows of a key (status sub-type, 0 for the default picture, or a model name) and a
// picture file. Encoded pictures of the folder are decoded into picture files once.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <sstream>

#include "catalog_file.h"
#include "common/device_record.h"
#include "common/file_utils.h"
#include "common/number_text.h"
#include "common/user_folder.h"
#include "device_info_manager.h"
#include "library_state.h"

namespace catalog {
namespace {

constexpr size_t kPictureFolderChars = 260;
constexpr size_t kPictureNameSize = 260;
constexpr size_t kDecodedLineSize = 4096;

// The file name up to its first ".".
std::string BaseName(const std::string& file_name) {
  return file_name.substr(0, file_name.find('.'));
}

bool EndsWithGif(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".gif") == 0;
}

// One row of the "<Image>" section.
struct PictureRow {
  bool valid = false;      // the row has a comma
  int64_t key = 0;         // -1 / -2: the key is a model name
  std::string key_text;
  std::string file_name;
};

PictureRow ParseRow(const std::string& row) {
  PictureRow parsed;
  size_t comma = row.find(',');
  if (comma == std::string::npos) return parsed;
  parsed.valid = true;
  parsed.key = Parse_Number11(row.c_str());
  parsed.key_text = row.substr(0, comma);
  parsed.file_name = CutLineEnd(row.substr(comma + 1));
  return parsed;
}

// Copies a text into a caller's 261-byte output.
void CopyOut(const std::string& text, char* out) {
  // At most 260 characters are copied, so the terminator always fits; a longer text is cut.
  size_t n = std::min(text.size(), kPicturePathSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// Replaces the encoded pictures of a folder by decoded ones before the rows are searched. Only a
// folder path that is too long gives -1, which ends the search in both callers; a missing codec, a
// folder that cannot be opened or a picture that fails to decode still gives 0.
int DeviceInfoManager::DecodePictures(const std::string& picture_folder) {
  std::string relative = picture_folder;
  // A leading dot is dropped with the character after it before the folder is joined to the
  // install path: "./pic" becomes "pic", and "." alone becomes empty.
  if (!relative.empty() && relative[0] == '.') relative = relative.size() >= 2 ? relative.substr(2) : "";
  char prefix[kInstallPathSize] = {};
  Get_InstallPath("", prefix);
  if (std::strlen(prefix) + relative.size() + 5 > kPictureFolderChars) return -1;
  if (!codec_.has_decoder()) return 0;
  std::string folder = std::string(prefix) + relative;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Encoded files have names without a dot, so this passes over decoded pictures as well as "."
    // and "..".
    if (name.find('.') != std::string::npos) continue;
    std::string encoded_path = folder + name;
    struct stat st {};
    if (stat(encoded_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    std::string decoded;
    // The file name is itself encoded text, and its decoded form is the name the picture gets. A
    // file whose name does not decode to a .gif name is left alone.
    if (!codec_.Decode(name, kPictureNameSize, &decoded) || !EndsWithGif(decoded)) continue;
    if (decoded.find('/') != std::string::npos) continue;  // a name, never a path
    std::string picture_path = folder + decoded;
    if (encoded_path.size() > 259 || picture_path.size() > 259) continue;
    // An existing picture is not written again; just its encoded source goes. Otherwise the source
    // is deleted only after both the decoding and Copy_FileDacl succeed.
    if (access(picture_path.c_str(), F_OK) == 0) {
      unlink(encoded_path.c_str());
    } else if (codec_.DecodePicture(encoded_path, picture_path) &&
               Copy_FileDacl(encoded_path.c_str(), picture_path.c_str(), false)) {
      unlink(encoded_path.c_str());
    }
  }
  closedir(dir);
  return 0;
}

// Searches the model text held by the process, so it relies on the critical section that
// GetDeviceImageInfo holds around the call. -1 means no answer from here (no section, folder too
// long, neither a fitting row nor a default) and sends that caller on to the model file.
int DeviceInfoManager::FindImageInModelText(int sub_type, const std::string& model_name,
                                            std::string* path, std::string* name) {
  std::istringstream text(ProcessModelCache().modelText);
  std::string line;
  while (std::getline(text, line) && !Contains(line, "<Image>")) {
  }
  if (!text || !std::getline(text, line)) return -1;
  std::string folder = CutLineEnd(line);
  if (folder.size() > kPictureFolderChars) return -1;
  if (DecodePictures(folder) < 0) return -1;
  bool has_default = false;
  std::string default_path;
  std::string default_name;
  while (std::getline(text, line) && !IsTagLine(line)) {
    PictureRow row = ParseRow(line);
    if (!row.valid) continue;
    bool model_key = row.key < 0;
    // An empty model name has to be excluded, as a comparison over zero characters would succeed
    // on every model-name row. Key 0 is kept out of the sub-type match because it marks the
    // default row.
    bool matches = model_key ? !model_name.empty() &&
                                   line.compare(0, model_name.size(), model_name) == 0
                             : row.key != 0 && row.key == sub_type;
    if (matches) {
      *path = folder + "/" + row.file_name;
      *name = BaseName(row.file_name);
      return 0;
    }
    // The default is only remembered, since a fitting row may still follow: with rows "0,a.gif"
    // and "11,b.gif", sub-type 11 gets b.gif and sub-type 4 gets a.gif. Of several default rows
    // the last one counts.
    if (!model_key && row.key == 0) {
      has_default = true;
      default_path = folder + "/" + row.file_name;
      default_name = BaseName(row.file_name);
    }
  }
  if (!has_default) return -1;
  *path = default_path;
  *name = default_name;
  return 0;
}

// Unlike the search in the model text, finding nothing here is a result of 0 with empty texts; -1
// comes only from DecodePictures.
int DeviceInfoManager::FindImageInFile(const std::string& model_path, int sub_type,
                                       const std::string& model_name, std::string* path,
                                       std::string* name) {
  CatalogFile file(model_path);
  if (!file.is_open()) return 0;
  bool encoded = !HasExtension(model_path);
  std::string line;
  if (!file.SkipToLineContaining("<Image>") || !file.ReadLine(&line)) return 0;
  std::string folder = SectionLine(line, encoded, kDecodedLineSize);
  if (DecodePictures(folder) < 0) return -1;
  bool has_default = false;
  std::string default_path;
  std::string default_name;
  // Tag lines are recognised as they stand even in an encoded file, so the end of the section is
  // tested on the raw line and only the row goes through SectionLine.
  while (file.ReadLine(&line) && !IsTagLine(line)) {
    PictureRow row = ParseRow(SectionLine(line, encoded, kDecodedLineSize));
    if (!row.valid) continue;
    bool model_key = row.key < 0;
    bool matches = model_key ? row.key_text == model_name : row.key != 0 && row.key == sub_type;
    if (matches) {
      *path = folder + "/" + row.file_name;
      *name = BaseName(row.file_name);
      return 0;
    }
    if (!model_key && row.key == 0) {
      has_default = true;
      default_path = folder + "/" + row.file_name;
      default_name = BaseName(row.file_name);
    }
  }
  *path = has_default ? default_path : std::string();
  *name = has_default ? default_name : std::string();
  return 0;
}

int DeviceInfoManager::GetDeviceImageInfo(const DeviceRecord* record, char* picture_path,
                                          char* picture_name) {
  if (!record || !picture_path || !picture_name) return -1;
  // Both outputs become empty strings first, so that a status or model file that cannot be
  // determined gives 0 with empty texts.
  picture_path[0] = '\0';
  picture_name[0] = '\0';
  int32_t sub_type = 0;
  if (GetDeviceStatusType(record, nullptr, &sub_type) < 0) return 0;
  ModelIdentity identity = ModelIdentity::FromRecord(*record);
  std::string model_path;
  std::string path;
  std::string name;
  {
    // FindModelFile takes the same lock, which works because the mutex is recursive. Holding it
    // until the text has been searched keeps other holders of the lock from changing the
    // process-wide text between the two steps. The file search further down runs without it.
    std::lock_guard<std::recursive_mutex> guard(CatalogCriticalSection());
    if (FindModelFile(identity, &model_path) < 0) return 0;
    if (!ProcessModelCache().modelText.empty() &&
        FindImageInModelText(sub_type, identity.modelName, &path, &name) == 0) {
      CopyOut(path, picture_path);
      CopyOut(name, picture_name);
      return 0;
    }
  }
  if (FindImageInFile(model_path, sub_type, identity.modelName, &path, &name) < 0) return -1;
  CopyOut(path, picture_path);
  CopyOut(name, picture_name);
  return 0;
}

}  // namespace catalog
