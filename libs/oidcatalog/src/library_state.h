// State of the catalog library inside one process: the shared index block, the catalog
// critical section and the process's OID catalogue. Created when the library is loaded
// and ended when it is unloaded.
#pragma once

#include <mutex>

#include "oidcatalog/catalog_index_layout.h"

namespace catalog {

class OidManager;

// The indexes shared by every process that has the library loaded; null when the shared
// section could not be had (every search then lists its folder itself).
CatalogIndexBuffers* SharedIndexes();

// The one critical section of the process. It serialises the model, network-card and
// wireless lookups of the process's threads and guards their caches; it is recursive like
// the critical section the lookups were designed around, because a request may look the
// model file up again while it holds it.
std::recursive_mutex& CatalogCriticalSection();

// The process's OID catalogue; null only when it could not be made.
OidManager* ProcessOidManager();

bool LoadLibraryState();
void UnloadLibraryState();

}  // namespace catalog
