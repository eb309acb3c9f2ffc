// A library of the installation loaded by name for one job and freed when the object goes:
// "Every export loads the libraries it needs, does one job and frees them again."
//
//   ScopedLibrary store("prefstore.dll");
//   auto get = store.Get<PFN_Get_ProxySettings>("Get_ProxySettings");
//   if (get == nullptr) return kMissingLibrary;
#pragma once

#include <string>

#include "platform/library.h"

class ScopedLibrary {
 public:
  explicit ScopedLibrary(const std::string& name) : module_(plat::LoadLibraryByName(name)) {}
  ~ScopedLibrary() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // The export as a function pointer; null when the library or the export is missing.
  template <class Function>
  Function Get(const char* export_name) const {
    return module_ == nullptr
               ? nullptr
               : reinterpret_cast<Function>(plat::GetLibraryExport(module_, export_name));
  }

 private:
  void* module_;
};
