/*
 * Chooses the nic/ file that describes a network card and answers requests for its pages, rows,
 * help names, selections and send orders from that file. A request hands its identity and a lambda
 * to WithCardFile, and the lambda passes the path it receives to a reader for the wanted tag.
 * FileForRequest gets the path from FindNicFile, which tries the process-wide cache, then the
 * fixed files, then a search by MIB version. The manager has no data members, so the state its
 * requests share is that cache, guarded by the catalog critical section.
 */
#include "nic_info_manager.h"

#include <mutex>

#include "card_file_request.h"
#include "catalog_file.h"
#include "catalog_index.h"
#include "library_state.h"
#include "section_lists.h"
#include "version_range.h"

namespace catalog {
namespace {
constexpr size_t kHelpNameChars = 255;

// The MIB version range of a nic/ file: the line after its first "<MIBVersion>" line.
// false when the file has none (it is then no candidate).
bool ReadMibRange(CatalogFile& file, VersionRange* range) {
  std::string line;
  // The range is taken from the line after the tag, so a tag on the last line of the file also
  // gives false. In both cases *range is left untouched.
  if (!file.SkipToLineContaining("<MIBVersion>") || !file.ReadLine(&line)) return false;
  *range = VersionRange::Parse(line);
  return true;
}
}  // namespace

// An empty path with result 0 means that no range held the version. FindNicFile relies on this to
// tell "use the default file" from a failed search, so the path is cleared before anything can
// return.
int NICInfoManager::FindNicFileByMibVersion(double version, std::string* path) {
  path->clear();
  IndexSnapshot snapshot;
  if (TakeIndexSnapshot(IndexKind::kNic, &snapshot) < 0) return -1;
  // Candidates are tried in turn and the first match stops the search, so where two ranges
  // overlap, the file visited first wins.
  return VisitCandidates(snapshot, [&](const std::string& candidate) {
    CatalogFile file(candidate);
    // A file that cannot be opened is passed over, while one that opens and then fails to read
    // ends the whole search.
    if (!file.is_open()) return Visit::kNext;
    VersionRange range;
    bool has_range = ReadMibRange(file, &range);
    // ReadMibRange returns false both for a file without the tag and for a read error. This check
    // separates the two, so that a damaged read is not taken for "no range" and answered with a
    // later file or the default.
    if (file.failed()) return Visit::kFail;
    if (has_range && range.Holds(version)) {
      *path = candidate;
      return Visit::kStop;
    }
    return Visit::kNext;
  });
}

int NICInfoManager::FindNicFile(const NicIdentity& identity, std::string* path) {
  // The lock covers the lookup as well as the cache access, because cache is a reference to state
  // shared by the process. The mutex is recursive, so a thread that already holds it can call in
  // here.
  std::lock_guard<std::recursive_mutex> guard(CatalogCriticalSection());
  NicLookupCache& cache = ProcessNicCache();
  // An empty cached path means that nothing is remembered, even when the identity matches.
  if (!cache.path.empty() && cache.identity == identity) {
    *path = cache.path;
    return 0;
  }
  cache.identity = identity;
  path->clear();
  int result = 0;
  const char* fixed = nullptr;
  // Kind 2 has one fixed file. For kind 1 the two card type codes are tested before the special
  // ROM, so a card with code kCardCode2183 gets kNicCode2183File even if HasSpecialRom() would be
  // true. The MIB version search comes last, and any other kind gets the default file.
  if (identity.kind == 2) {
    fixed = kNicPrintServerFile;
  } else if (identity.kind == 1) {
    int code = identity.CardTypeCode();
    if (code == kCardParallel1027) {
      fixed = kNicParallelFile;
    } else if (code == kCardCode2183) {
      fixed = kNicCode2183File;
    } else if (identity.HasSpecialRom()) {
      fixed = kNicSpecialRomFile;
    } else {
      result = FindNicFileByMibVersion(identity.MibVersion(), path);
      // The default stands in only for a search that ended without a match. After a failed search
      // fixed stays null and the path stays empty.
      if (result == 0 && path->empty()) fixed = kNicDefaultFile;
    }
  } else {
    fixed = kNicDefaultFile;
  }
  if (fixed) *path = CatalogFolderPath(IndexKind::kNic, fixed);
  // After a failure this stores an empty path, so the error is not remembered and the next call
  // searches again. A default file chosen for lack of a match is remembered like any other answer.
  cache.path = *path;
  return result;
}

// A negative result of the lookup is passed on as it is. A path of exactly kMaxCatalogPath
// characters is still accepted; one more gives -1.
int NICInfoManager::FileForRequest(const NicIdentity& id, std::string* path) {
  int result = FindNicFile(id, path);
  if (result < 0) return result;
  return path->size() > kMaxCatalogPath ? -1 : 0;
}

int NICInfoManager::GetNumOfPage(const NicIdentity& id, const uint8_t* conditions,
                                 int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountKeyLines(path, kPageTag, conditions, count);
  });
}

// When the array is sized from GetNumOfPage, pass the same conditions here, as both calls hand
// them to their readers.
int NICInfoManager::GetPageNumList(const NicIdentity& id, const uint8_t* conditions, int max,
                                   int32_t* pages) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListKeyLines(path, kPageTag, conditions, max, pages);
  });
}

int NICInfoManager::GetNumOfOidResource(const NicIdentity& id, const uint8_t* capabilities,
                                        int page, int32_t* count) {
  ItemRules rules{true, capabilities, false};
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountItemsOfKey(path, kPageTag, page, rules, count);
  });
}

int NICInfoManager::GetOidResourceIdList(const NicIdentity& id, const uint8_t* capabilities,
                                         int page, int max, int32_t* item_ids) {
  ItemRules rules{true, capabilities, false};
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListItemsOfKey(path, kPageTag, page, rules, max, item_ids);
  });
}

// Rows go through the same readers as pages, with kMultipleTag in place of kPageTag.
int NICInfoManager::GetNumOfMultiPage(const NicIdentity& id, const uint8_t* conditions,
                                      int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountKeyLines(path, kMultipleTag, conditions, count);
  });
}

int NICInfoManager::GetMultiPageList(const NicIdentity& id, const uint8_t* conditions, int max,
                                     int32_t* rows) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListKeyLines(path, kMultipleTag, conditions, max, rows);
  });
}

int NICInfoManager::GetNumOfMultiResource(const NicIdentity& id, const uint8_t* capabilities,
                                          int row, int32_t* count) {
  ItemRules rules{true, capabilities, true};
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountItemsOfKey(path, kMultipleTag, row, rules, count);
  });
}

int NICInfoManager::GetMultiResourceIdList(const NicIdentity& id, const uint8_t* capabilities,
                                           int row, int max, int32_t* item_ids) {
  ItemRules rules{true, capabilities, false};
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListItemsOfKey(path, kMultipleTag, row, rules, max, item_ids);
  });
}

int NICInfoManager::GetNameOfHelp(const NicIdentity& id, int page, char* name) {
  if (!name) return -1;
  // The name is emptied before the file is looked up, so a caller finds a terminated string even
  // when no file can be determined.
  name[0] = '\0';
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ReadHelpName(path, page, kHelpNameChars, name);
  });
}

int NICInfoManager::GetNumOfSelectedOid(const NicIdentity& id, int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSelectLines(path, count);
  });
}

int NICInfoManager::GetSelectedOid(const NicIdentity& id, int max, int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSelectLines(path, max, item_ids);
  });
}

int NICInfoManager::GetNumOfSelectedOidValue(const NicIdentity& id, int item_id,
                                             int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSelectValues(path, item_id, count);
  });
}

int NICInfoManager::GetSelectedOidValue(const NicIdentity& id, int item_id, int max,
                                        int32_t* values) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSelectValues(path, item_id, max, values);
  });
}

// The group and the letter together select the send order, so a count belongs to one such pair and
// GetSendOrderOids needs the same two values.
int NICInfoManager::GetNumOfSendOrderOids(const NicIdentity& id, int group, int letter,
                                          int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSendOrder(path, group, letter, count);
  });
}

int NICInfoManager::GetSendOrderOids(const NicIdentity& id, int group, int letter, int max,
                                     int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSendOrder(path, group, letter, max, item_ids);
  });
}


}  // namespace catalog
