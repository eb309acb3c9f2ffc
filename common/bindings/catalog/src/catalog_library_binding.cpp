/*
 * Loads the catalog, resolves the exports of one binding and frees the library at the end.
 */
#include "catalog_binding/catalog_library_binding.h"

#include <string>

#include "platform/library.h"

namespace {

constexpr char kCatalogLibrary[] = "oidcatalog.dll";

}  // namespace

CatalogLibraryBinding::CatalogLibraryBinding(std::string_view family,
                                             std::span<const char* const> requests)
    : slots_(requests.size(), nullptr) {
  std::vector<std::string> names;
  // "NICInfoManager" and "GetNicName" give "NICInfoManager_GetNicName".
  for (const char* request : requests) names.push_back(std::string(family) + "_" + request);
  // Pointers are taken only once names is complete, since a growing vector moves its strings and
  // could leave earlier pointers dangling.
  std::vector<const char*> name_pointers;
  for (const std::string& name : names) name_pointers.push_back(name.c_str());
  void* module = plat::LoadLibraryByName(kCatalogLibrary);
  if (!module) return;
  // On failure module_ stays null, so Forward never reads slots_.
  if (!plat::BindExports(module, name_pointers.data(), slots_.data(), slots_.size())) {
    plat::FreeLibraryModule(module);
    return;
  }
  module_ = module;
}

CatalogLibraryBinding::~CatalogLibraryBinding() {
  if (module_) plat::FreeLibraryModule(module_);
}
