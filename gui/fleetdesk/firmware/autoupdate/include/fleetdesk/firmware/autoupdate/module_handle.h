// A library of the installation loaded by name for the life of a dialog.
#pragma once

#include <string>

#include "platform/library.h"

namespace fleetdesk::autofirm {

class ModuleHandle {
 public:
  ModuleHandle() = default;
  explicit ModuleHandle(const std::string& name) : module_(plat::LoadLibraryByName(name)) {}
  ~ModuleHandle() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  ModuleHandle(const ModuleHandle&) = delete;
  ModuleHandle& operator=(const ModuleHandle&) = delete;

  bool ok() const { return module_ != nullptr; }
  // The export, or null.
  template <class F>
  F Get(const char* name) const {
    return module_ != nullptr ? reinterpret_cast<F>(plat::GetLibraryExport(module_, name)) : nullptr;
  }

 private:
  void* module_ = nullptr;
};

}  // namespace fleetdesk::autofirm
