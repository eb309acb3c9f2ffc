/*
 * Keeps one NICInfoManagerWrapper and one WNCInfoManagerWrapper for the process, each in a
 * function-local static slot. Build replaces both, and the accessors create a missing one on
 * demand, so they also work before Build or after Release.
 */
#include "unitconf/engine/function_tables.h"

#include <memory>

namespace unitconf {

namespace {

std::unique_ptr<NICInfoManagerWrapper>& NicSlot() {
  static std::unique_ptr<NICInfoManagerWrapper> table;
  return table;
}

std::unique_ptr<WNCInfoManagerWrapper>& WncSlot() {
  static std::unique_ptr<WNCInfoManagerWrapper> table;
  return table;
}

}  // namespace

void ProcessCatalogTables::Build() {
  Release();
  NicSlot() = std::make_unique<NICInfoManagerWrapper>();
  WncSlot() = std::make_unique<WNCInfoManagerWrapper>();
}

void ProcessCatalogTables::Release() {
  NicSlot().reset();
  WncSlot().reset();
}

// The reference dangles once Build or Release runs, so don't keep it.
NICInfoManagerWrapper& ProcessCatalogTables::Nic() {
  if (!NicSlot()) NicSlot() = std::make_unique<NICInfoManagerWrapper>();
  return *NicSlot();
}

WNCInfoManagerWrapper& ProcessCatalogTables::Wnc() {
  if (!WncSlot()) WncSlot() = std::make_unique<WNCInfoManagerWrapper>();
  return *WncSlot();
}

}  // namespace unitconf
