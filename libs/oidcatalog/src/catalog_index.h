// The three catalog indexes (device models in dev/, network cards in nic/, wireless
// settings in wnc/): built once under their lock from the folder listing, then copied into
// a private snapshot so that the search itself runs without the lock.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace catalog {

enum class IndexKind { kDevice, kNic, kWireless };

struct IndexSnapshot {
  IndexKind kind = IndexKind::kDevice;
  int count = 0;                    // 0 not built, -1 walk the folder, n paths
  std::vector<std::string> paths;
};

// The folder of an index inside the installation folder: "dev", "nic" or "wnc".
const char* IndexFolderName(IndexKind kind);
// Full path of a file of the index's folder.
std::string CatalogFolderPath(IndexKind kind, const std::string& file_name);

// Builds the index when it has not been built (count 0) and copies it. -1 when the
// private copy cannot be had.
int TakeIndexSnapshot(IndexKind kind, IndexSnapshot* snapshot);

// What a visitor tells the walk.
enum class Visit { kNext, kStop, kFail };

// Calls visit for every candidate file in index order: the snapshot's paths, or, with the
// count -1, every entry of the folder itself. 0 when the walk ended (stopped or through),
// -1 when the visitor failed or a folder entry could not be had.
int VisitCandidates(const IndexSnapshot& snapshot,
                    const std::function<Visit(const std::string& path)>& visit);

}  // namespace catalog
