// A list request of a card family's manager on the card's own file: the manager finds the
// file that describes the card, and the request reads it.
#pragma once

#include <string>

#include "nic_identity.h"

namespace catalog {

// The result of read(path) on the card's file, or the manager's failure to find the file.
template <class Manager, class Read>
int WithCardFile(Manager& manager, const NicIdentity& id, Read&& read) {
  std::string path;
  const int found = manager.FileForRequest(id, &path);
  return found < 0 ? found : read(path);
}

}  // namespace catalog
