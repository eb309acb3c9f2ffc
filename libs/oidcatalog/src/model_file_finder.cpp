// Choosing a device's model file and keeping its text for the process.
#include <cstdio>
#include <mutex>

#include "catalog_file.h"
#include "catalog_index.h"
#include "device_info_manager.h"
#include "library_state.h"
#include "version_range.h"

namespace catalog {
namespace {

constexpr char kUniversalFile[] = "universal.dat";
constexpr char kParallelFile[] = "parallel.dat";
constexpr size_t kDecodedLineSize = 4096;

// Card types of the parallel-port interfaces, which one generic file describes.
bool IsParallelCard(int64_t code) { return code == 1027 || code == 1025 || code == 2048; }

// A "<Model>" line names the model when it contains the name and the character at the
// position of the name's length is a blank, a line end or the end of the line.
bool ModelLineNames(const std::string& line, const std::string& name) {
  if (name.empty() || line.find(name) == std::string::npos) return false;
  // At equal length, containing the name means being equal to it; past this test the line is
  // longer than the name, so the index below is in range.
  if (line.size() == name.size()) return true;
  char next = line[name.size()];
  return next == ' ' || next == '\r' || next == '\n' || next == '\0';
}

}  // namespace

// Cuts the line end before decoding, and returns the undecoded text when the codec rejects the
// line.
std::string DeviceInfoManager::SectionLine(const std::string& line, bool encoded,
                                           size_t out_size) const {
  std::string text = CutLineEnd(line);
  if (!encoded) return text;
  std::string decoded;
  return codec_.Decode(text, out_size, &decoded) ? decoded : text;
}

// Tries the cached choice first, then the fixed files, then the index search, and leaves the
// result in both the cache and path. The lock is held throughout, because the identity, path and
// text in the cache must change together.
int DeviceInfoManager::FindModelFile(const ModelIdentity& identity, std::string* path) {
  std::lock_guard<std::recursive_mutex> guard(CatalogCriticalSection());
  ModelLookupCache& cache = ProcessModelCache();
  if (!codec_.has_decoder()) {
    *path = CatalogFolderPath(IndexKind::kDevice, kUniversalFile);
    if (!codec_.LoadDecoder()) {
      // Without the codec no encoded file can be read: every device is "universal".
      cache.modelText.clear();
      cache.path.clear();
      return 0;
    }
  }
  // The path is tested as well as the identity, since a failed search leaves the new identity
  // stored with an empty path.
  if (!cache.path.empty() && cache.identity == identity) {
    *path = cache.path;
    return 0;
  }
  cache.identity = identity;
  std::string code = identity.ModelCode();
  std::string chosen;
  // With neither a name nor a code there is nothing to search for.
  if (identity.modelName.empty() && code.empty()) {
    chosen = CatalogFolderPath(IndexKind::kDevice, kUniversalFile);
  } else if (identity.kind == 1 && IsParallelCard(identity.CardTypeCode())) {
    chosen = CatalogFolderPath(IndexKind::kDevice, kParallelFile);
  } else if (identity.kind == 1 || identity.kind == 2) {
    // Only kinds 1 and 2 are searched. A negative result is a failed search; a search without a
    // match succeeds and leaves chosen empty.
    if (FindModelInIndex(code, identity.modelName, identity.FirmwareNumber(), &chosen) < 0) {
      // An empty cached path makes the next request search again.
      cache.path.clear();
      cache.modelText.clear();
      *path = chosen;
      return -1;
    }
    if (chosen.empty()) chosen = CatalogFolderPath(IndexKind::kDevice, kUniversalFile);
  } else {
    chosen = CatalogFolderPath(IndexKind::kDevice, kUniversalFile);
  }
  // A text that cannot be loaded does not fail the lookup: the path is cached anyway, and the text
  // stays empty for as long as that entry is reused.
  if (!LoadModelText(chosen)) cache.modelText.clear();
  cache.path = chosen;
  *path = chosen;
  return 0;
}

// A file matches when its ROM range admits the firmware and either a model line or a code line
// fits. False with read_error set means the file could not be judged, which FindModelInIndex
// treats as a failure rather than a mismatch.
bool DeviceInfoManager::ModelFileMatches(const std::string& path, const std::string& code,
                                         const std::string& model_name, double firmware,
                                         bool* read_error) {
  CatalogFile file(path);
  if (!file.is_open()) return false;
  bool encoded = !HasExtension(path);
  std::string line;
  if (file.SkipToLineContaining("<ROM>") && file.ReadLine(&line)) {
    VersionRange range = VersionRange::Parse(line);
    // Only a valid range can exclude a file; without a "<ROM>" section or with an unparsable range
    // the search goes on to the names.
    if (range.valid && !range.Holds(firmware)) return false;
  }
  // Running out of lines and a read error both end the reading, so the error state is checked
  // after each section.
  if (file.failed()) {
    *read_error = true;
    return false;
  }
  // Each section is searched from the top, so their order in the file does not matter.
  file.Rewind();
  if (file.SkipToLineContaining("<Model>")) {
    while (file.ReadLine(&line) && !IsTagLine(line)) {
      if (ModelLineNames(SectionLine(line, encoded, kDecodedLineSize), model_name)) return true;
    }
  }
  if (file.failed()) {
    *read_error = true;
    return false;
  }
  file.Rewind();
  if (!code.empty() && file.SkipToLineContaining("<Code>")) {
    while (file.ReadLine(&line) && !IsTagLine(line)) {
      // Code lines are compared as they stand, without decoding, and must equal the code exactly.
      if (CutLineEnd(line) == code) return true;
    }
  }
  if (file.failed()) *read_error = true;
  return false;
}

int DeviceInfoManager::FindModelInIndex(const std::string& code, const std::string& model_name,
                                        double firmware, std::string* path) {
  path->clear();
  IndexSnapshot snapshot;
  if (TakeIndexSnapshot(IndexKind::kDevice, &snapshot) < 0) return -1;
  bool read_error = false;
  // The first matching candidate ends the visit, so the candidates' order decides between several
  // matching files. A read error aborts the visit, as a file skipped unread might have been the
  // right one.
  int result = VisitCandidates(snapshot, [&](const std::string& candidate) {
    if (ModelFileMatches(candidate, code, model_name, firmware, &read_error)) {
      *path = candidate;
      return Visit::kStop;
    }
    return read_error ? Visit::kFail : Visit::kNext;
  });
  return result < 0 ? -1 : 0;
}

// Writes straight into the process cache, so the caller must hold the catalog critical section, as
// FindModelFile does. Text that would exceed the limit is refused, not cut.
bool DeviceInfoManager::LoadModelText(const std::string& path) {
  std::string& text = ProcessModelCache().modelText;
  text.clear();
  if (HasExtension(path)) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[kModelTextLimit] = {};
    // Two bytes are held back for the CR LF appended below.
    size_t read = std::fread(buffer, 1, kModelTextLimit - 2, file);
    // A file of exactly the requested size does not set end-of-file yet, so one more byte is tried
    // to tell it from a longer one.
    bool whole = std::feof(file) || std::fgetc(file) == EOF;
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || !whole) return false;
    text.assign(buffer, read);
    text += "\r\n";
    return true;
  }
  CatalogFile file(path);
  if (!file.is_open()) return false;
  std::string line;
  bool decoding = false;
  while (file.ReadLine(&line)) {
    std::string plain = CutLineEnd(line);
    if (IsTagLine(plain)) {
      // Only these three sections hold encoded lines; any other tag switches decoding off again.
      decoding = plain == "<Model>" || plain == "<Image>" || plain == "<FirmKey>";
    } else if (decoding) {
      std::string decoded;
      // A line that does not decode is kept as it was read.
      if (codec_.Decode(plain, kDecodedLineSize, &decoded)) plain = decoded;
    }
    // Counts the line, its CR LF and one spare byte against the limit.
    if (plain.size() + text.size() + 3 > kModelTextLimit) {
      text.clear();
      return false;
    }
    text += plain;
    text += "\r\n";
  }
  if (file.failed()) {
    text.clear();
    return false;
  }
  return true;
}

}  // namespace catalog
