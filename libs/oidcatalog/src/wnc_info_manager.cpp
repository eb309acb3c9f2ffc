/*
 * Finds the wireless catalogue file that fits a network card and answers requests from it.
 * FindWncFile is the way in: it takes the path from a shared cache or searches the index, checking
 * each candidate's version range and then its node names. The page, row, help, selection and
 * send-order requests hand a small function to WithCardFile, which works on the path through the
 * section readers. Sizes and partial output therefore follow the rules of those readers.
 * GetDialogVersion resolves the path and reads its line directly.
 */
#include "wnc_info_manager.h"

#include <mutex>

#include "card_file_request.h"
#include "catalog_file.h"
#include "catalog_index.h"
#include "common/number_text.h"
#include "library_state.h"
#include "section_lists.h"
#include "version_range.h"

namespace catalog {
namespace {

constexpr size_t kHelpNameChars = 260;
constexpr char kPrintServerPrefix[] = "KV-";

// A "<NodeType>" or "<Node>" line names a card or print server when it begins with the
// name followed by a blank or the line end (the name must stand at the line's start for
// the character after it to be checked).
bool NodeLineNames(const std::string& line, const std::string& name) {
  if (name.empty() || line.find(name) == std::string::npos) return false;
  // A successful find means the line is at least as long as the name. Once equal lengths are dealt
  // with here, the index name.size() is within the line.
  if (line.size() == name.size()) return true;
  char next = line[name.size()];
  return next == ' ' || next == '\r' || next == '\n' || next == '\0';
}

// Whether the first section of the tag names the text. *read_error on a read error.
bool SectionNames(CatalogFile& file, const char* tag, const std::string& name,
                  bool* read_error) {
  // Starting from the top lets the sections be searched one after the other, whatever their order
  // in the file.
  file.Rewind();
  std::string line;
  if (file.SkipToLineContaining(tag)) {
    while (file.ReadLine(&line) && !IsTagLine(line)) {
      if (NodeLineNames(line, name)) return true;
    }
  }
  // A failed read ends the loop just like the end of the file does, so the error has to be asked
  // for separately.
  if (file.failed()) *read_error = true;
  return false;
}

}  // namespace

// From "Server KV-12 B,x" the part up to the comma is "KV-12 B", and the cut at the blank leaves
// "KV-12". Without the prefix the result is empty.
std::string WNCInfoManager::PrintServerModelName(const std::string& description) {
  size_t start = description.find(kPrintServerPrefix);
  if (start == std::string::npos) return std::string();
  size_t comma = description.find(',', start);
  std::string name = description.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start);
  // When there is no blank, find gives npos and substr keeps the whole name.
  name = name.substr(0, name.find(' '));
  return name.substr(0, 255);
}

// An empty result stands for every failure: no prefix, no encoder or a failed encoding.
// NodeLineNames rejects an empty name, so the "<Node>" check then matches nothing.
std::string WNCInfoManager::EncodedModelName(const std::string& description) {
  std::string name = PrintServerModelName(description);
  if (name.empty() || !codec_.LoadEncoder()) return std::string();
  std::string encoded;
  return codec_.Encode(name, &encoded) ? encoded : std::string();
}

// An empty path after the call means that no file matched, which is how FindWncFile judges the
// outcome. The encoded name is worked out once, before the candidates are visited.
int WNCInfoManager::FindWncFileInIndex(const NicIdentity& identity, double version,
                                       std::string* path) {
  path->clear();
  std::string encoded_name = EncodedModelName(identity.description);
  IndexSnapshot snapshot;
  if (TakeIndexSnapshot(IndexKind::kWireless, &snapshot) < 0) return -1;
  return VisitCandidates(snapshot, [&](const std::string& candidate) {
    CatalogFile file(candidate);
    if (!file.is_open()) return Visit::kNext;
    std::string line;
    // The version filter applies only when the range line begins with a digit. A candidate without
    // such a line goes on to the name checks.
    if (file.SkipToLineContaining("<ROM>") && file.ReadLine(&line)) {
      VersionRange range = VersionRange::Parse(line);
      if (range.valid && !range.Holds(version)) return Visit::kNext;
    }
    bool read_error = file.failed();
    // The card text is tried first; the encoded print server name is the second chance for the
    // same candidate.
    if (!read_error && SectionNames(file, "<NodeType>", identity.cardText, &read_error)) {
      *path = candidate;
      return Visit::kStop;
    }
    if (!read_error && SectionNames(file, "<Node>", encoded_name, &read_error)) {
      *path = candidate;
      return Visit::kStop;
    }
    // A candidate that couldn't be read reports a failure, while one that merely doesn't match
    // passes on to the next.
    return read_error ? Visit::kFail : Visit::kNext;
  });
}

int WNCInfoManager::FindWncFile(const NicIdentity& identity, std::string* path) {
  // The lock covers the cache as well as the search, because both the comparison and the later
  // updates work on shared data.
  std::lock_guard<std::recursive_mutex> guard(CatalogCriticalSection());
  NicLookupCache& cache = ProcessWncCache();
  // The path must be there too: a failed search leaves the identity with an empty path, so the
  // same card is searched for again next time.
  if (!cache.path.empty() && cache.identity == identity) {
    *path = cache.path.substr(0, 255);
    return 0;
  }
  // The identity is stored before the search, so each way out below must set or clear the cached
  // path to match it.
  cache.identity = identity;
  path->clear();
  int code = identity.CardTypeCode();
  // Cards of another kind, with one of these two type codes or with a special ROM get -1 without a
  // search of the index.
  if (identity.kind == 1 && code != kCardParallel1027 && code != kCardCode2183 &&
      !identity.HasSpecialRom()) {
    int result = FindWncFileInIndex(identity, identity.MibVersion(), path);
    // Success is decided by the path and not by the result code, which is only passed on.
    if (!path->empty()) {
      cache.path = *path;
      return result;
    }
  }
  cache.path.clear();
  return -1;
}

// A path longer than the section readers accept is refused here already.
int WNCInfoManager::FileForRequest(const NicIdentity& id, std::string* path) {
  if (FindWncFile(id, path) < 0 || path->size() > kMaxCatalogPath) return -1;
  return 0;
}

int WNCInfoManager::GetDialogVersion(const NicIdentity& id, int32_t* version) {
  // The version is 0 after a failure, so callers must tell a missing version by the return value.
  if (version) *version = 0;
  std::string path;
  if (FileForRequest(id, &path) < 0) return -1;
  CatalogFile file(path);
  if (!file.is_open() || !file.SkipToLineBeginning("<Dialog Version>")) return -1;
  std::string line;
  // A tag line directly after the heading means that the section is empty.
  if (!file.ReadLine(&line) || IsTagLine(line)) return -1;
  int number = Parse_Number6(line.c_str());
  if (version) *version = number == -2 ? -2 : number;
  return 0;
}

int WNCInfoManager::GetNumOfPage(const NicIdentity& id, const uint8_t* conditions,
                                 int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountKeyLines(path, kPageTag, conditions, count);
  });
}

int WNCInfoManager::GetPageNumList(const NicIdentity& id, const uint8_t* conditions, int max,
                                   int32_t* pages) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListKeyLines(path, kPageTag, conditions, max, pages);
  });
}

// The default rules leave capability conditions unevaluated, so every item of the page counts, and
// a page that isn't listed gives -1.
int WNCInfoManager::GetNumOfOidResource(const NicIdentity& id, int page, int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountItemsOfKey(path, kPageTag, page, ItemRules{}, count);
  });
}

int WNCInfoManager::GetOidResourceIdList(const NicIdentity& id, int page, int max,
                                         int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    // When the page has more than max items, the first max are written and the result is -1.
    return ListItemsOfKey(path, kPageTag, page, ItemRules{}, max, item_ids);
  });
}

int WNCInfoManager::GetNumOfMultiPage(const NicIdentity& id, const uint8_t* conditions,
                                      int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountKeyLines(path, kMultipleTag, conditions, count);
  });
}

int WNCInfoManager::GetMultiPageList(const NicIdentity& id, const uint8_t* conditions, int max,
                                     int32_t* rows) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListKeyLines(path, kMultipleTag, conditions, max, rows);
  });
}

int WNCInfoManager::GetNumOfMultiResource(const NicIdentity& id, int row, int32_t* count) {
  ItemRules rules;
  // A row that isn't listed counts as having no items, unlike a page. GetMultiResourceIdList
  // returns -1 for such a row, so a count of 0 means the list shouldn't be requested.
  rules.missing_key_is_empty = true;
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountItemsOfKey(path, kMultipleTag, row, rules, count);
  });
}

int WNCInfoManager::GetMultiResourceIdList(const NicIdentity& id, int row, int max,
                                           int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListItemsOfKey(path, kMultipleTag, row, ItemRules{}, max, item_ids);
  });
}

// name must hold at least 261 bytes, the 260 characters of the limit and the terminator.
int WNCInfoManager::GetNameOfHelp(const NicIdentity& id, int page, char* name) {
  if (!name) return -1;
  // Cleared before the file is looked up, so it is also empty when no file is found.
  name[0] = '\0';
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ReadHelpName(path, page, kHelpNameChars, name);
  });
}

int WNCInfoManager::GetNumOfSelectedOid(const NicIdentity& id, int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSelectLines(path, count);
  });
}

// Entries follow the lines of the section; a line without a numeric key leaves its slot unwritten
// and makes the result -1.
int WNCInfoManager::GetSelectedOid(const NicIdentity& id, int max, int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSelectLines(path, max, item_ids);
  });
}

int WNCInfoManager::GetNumOfSelectedOidValue(const NicIdentity& id, int item_id,
                                             int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSelectValues(path, item_id, count);
  });
}

// Returns -1 when the item has more than max values, so max should come from
// GetNumOfSelectedOidValue.
int WNCInfoManager::GetSelectedOidValue(const NicIdentity& id, int item_id, int max,
                                        int32_t* values) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSelectValues(path, item_id, max, values);
  });
}

int WNCInfoManager::GetNumOfSendOrderOids(const NicIdentity& id, int group, int letter,
                                          int32_t* count) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return CountSendOrder(path, group, letter, count);
  });
}

// The ids keep the order they have in the file. The letter is compared as a single character, so
// its case matters.
int WNCInfoManager::GetSendOrderOids(const NicIdentity& id, int group, int letter, int max,
                                     int32_t* item_ids) {
  return WithCardFile(*this, id, [&](const std::string& path) {
    return ListSendOrder(path, group, letter, max, item_ids);
  });
}


}  // namespace catalog
