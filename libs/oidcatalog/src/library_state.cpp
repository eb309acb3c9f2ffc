/*
 * Keeps the process-wide section handle, mutex and catalogue pointer that the accessors hand out.
 * Loading attaches the section before it creates the OidManager, and unloading deletes the manager
 * before it detaches, so the manager never outlives the attachment.
 */
#include "library_state.h"

#include <new>

#include "oid_manager.h"
#include "platform/shared_block.h"

namespace catalog {
namespace {

plat::LibrarySection g_section;
std::recursive_mutex g_critical_section;
OidManager* g_oid_manager = nullptr;

}  // namespace

CatalogIndexBuffers* SharedIndexes() {
  return static_cast<CatalogIndexBuffers*>(g_section.data);
}

std::recursive_mutex& CatalogCriticalSection() { return g_critical_section; }

OidManager* ProcessOidManager() { return g_oid_manager; }

bool LoadLibraryState() {
  if (!plat::AttachLibrarySection(OIDCATALOG_SECTION_NAME, sizeof(CatalogIndexBuffers),
                                  &g_section)) {
    // A failed attach does not fail the load; the handle is reset so nothing half-filled remains.
    g_section = plat::LibrarySection{};
  }
  g_oid_manager = new (std::nothrow) OidManager();
  return g_oid_manager != nullptr;
}

void UnloadLibraryState() {
  delete g_oid_manager;
  g_oid_manager = nullptr;
  if (g_section.block) plat::DetachLibrarySection(&g_section);
  g_section = plat::LibrarySection{};
}

}  // namespace catalog
