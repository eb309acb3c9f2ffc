/*
 * Keeps a list of file paths for each kind of catalog folder and walks the candidates in it.
 * TakeIndexSnapshot picks the kind's slots, count and lock, fills the slots under that lock if
 * need be and copies them out; without shared buffers it builds into a scratch block instead.
 * VisitCandidates then works on the copy alone, or goes through the folder itself when the count
 * is negative.
 */
#include "catalog_index.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/file_utils.h"
#include "common/locks.h"
#include "common/user_folder.h"
#include "library_state.h"

namespace catalog {
namespace {

struct IndexView {
  char (*slots)[OIDCATALOG_PATH_SLOT] = nullptr;
  int32_t* count = nullptr;
  int capacity = 0;
  const char* lock_name = nullptr;
};

// With null buffers the view's count stays null, which is how TakeIndexSnapshot learns that there
// is no shared block; capacity and lock name are filled in all the same.
IndexView ViewOf(CatalogIndexBuffers* buffers, IndexKind kind) {
  IndexView view;
  switch (kind) {
    case IndexKind::kDevice:
      view = {buffers ? buffers->devicePaths : nullptr, buffers ? &buffers->deviceCount : nullptr,
              OIDCATALOG_DEVICE_SLOTS, OIDCATALOG_DEVICE_INDEX_LOCK};
      break;
    case IndexKind::kNic:
      view = {buffers ? buffers->nicPaths : nullptr, buffers ? &buffers->nicCount : nullptr,
              OIDCATALOG_NIC_SLOTS, OIDCATALOG_NIC_INDEX_LOCK};
      break;
    case IndexKind::kWireless:
      view = {buffers ? buffers->wncPaths : nullptr, buffers ? &buffers->wncCount : nullptr,
              OIDCATALOG_WNC_SLOTS, OIDCATALOG_WNC_INDEX_LOCK};
      break;
  }
  return view;
}

// The folder's files (no folders) in listing order, which is bytewise name order, the
// order Get_NthFileName walks as well. false when the folder cannot be listed.
bool ListFolderFiles(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Folder and name are joined directly, so the folder must end in a slash, as CatalogFolderPath
    // makes it for an empty file name. An entry that stat cannot reach is passed over like a
    // folder.
    if (stat((folder + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    names->push_back(name);
  }
  closedir(dir);
  std::sort(names->begin(), names->end());
  return true;
}

// Fills the index from the folder: count n, or -1 when the folder holds more files than
// there are slots. The count stays 0 when the folder cannot be listed.
void BuildIndex(IndexKind kind, const IndexView& view) {
  std::string folder = CatalogFolderPath(kind, "");
  std::vector<std::string> names;
  if (!ListFolderFiles(folder, &names)) return;
  int stored = 0;
  for (const std::string& name : names) {
    std::string path = folder + name;
    if (path.size() >= OIDCATALOG_PATH_SLOT) continue;  // cannot be kept whole
    // Tested only when a further path that fits turns up, so a folder that fills the slots exactly
    // is still indexed: with 3 slots, the third path is stored and a fourth gives the overflow
    // mark.
    if (stored == view.capacity) {
      *view.count = OIDCATALOG_INDEX_OVERFLOW;
      return;
    }
    std::memcpy(view.slots[stored], path.c_str(), path.size() + 1);
    ++stored;
  }
  *view.count = stored;
}

}  // namespace

const char* IndexFolderName(IndexKind kind) {
  switch (kind) {
    case IndexKind::kDevice: return "dev";
    case IndexKind::kNic: return "nic";
    case IndexKind::kWireless: return "wnc";
  }
  return "dev";
}

std::string CatalogFolderPath(IndexKind kind, const std::string& file_name) {
  char prefix[kInstallPathSize] = {};
  Get_InstallPath("", prefix);
  return std::string(prefix) + IndexFolderName(kind) + "/" + file_name;
}

int TakeIndexSnapshot(IndexKind kind, IndexSnapshot* snapshot) {
  snapshot->kind = kind;
  snapshot->count = 0;
  snapshot->paths.clear();
  IndexView view = ViewOf(SharedIndexes(), kind);
  if (!view.count) {
    // Without the shared block every search lists the folder for itself.
    CatalogIndexBuffers* scratch = new (std::nothrow) CatalogIndexBuffers();
    if (!scratch) return -1;
    IndexView own = ViewOf(scratch, kind);
    BuildIndex(kind, own);
    snapshot->count = *own.count;
    for (int i = 0; i < snapshot->count; ++i) snapshot->paths.emplace_back(own.slots[i]);
    delete scratch;
    return 0;
  }
  LockHandle lock = Lock_GlobalMutex(view.lock_name);
  // Checked under the lock, so that a caller that had to wait finds the finished index and copies
  // it rather than filling the slots again.
  if (*view.count == OIDCATALOG_INDEX_NOT_BUILT) BuildIndex(kind, view);
  snapshot->count = *view.count;
  // A count of -1 skips this loop, so the snapshot reaches VisitCandidates without paths but with
  // the mark that sends it to the folder.
  for (int i = 0; i < snapshot->count; ++i) {
    snapshot->paths.emplace_back(view.slots[i], strnlen(view.slots[i], OIDCATALOG_PATH_SLOT));
  }
  Release_MutexClose(&lock);
  return 0;
}

int VisitCandidates(const IndexSnapshot& snapshot,
                    const std::function<Visit(const std::string& path)>& visit) {
  if (snapshot.count >= 0) {
    for (const std::string& path : snapshot.paths) {
      Visit v = visit(path);
      if (v == Visit::kStop) return 0;
      if (v == Visit::kFail) return -1;
    }
    return 0;
  }
  const char* folder = IndexFolderName(snapshot.kind);
  int entries = 0;
  Count_FolderFiles(folder, &entries);
  for (int i = 0; i < entries; ++i) {
    char path[OIDCATALOG_PATH_SLOT] = {};
    bool found = false;
    // Count and names come from separate calls, so a file removed in between can leave an index
    // without a name; the walk then fails instead of ending as though complete.
    if (Get_NthFileName(folder, i, sizeof(path), path, &found) != 0 || !found) return -1;
    Visit v = visit(path);
    if (v == Visit::kStop) return 0;
    if (v == Visit::kFail) return -1;
  }
  return 0;
}

}  // namespace catalog
