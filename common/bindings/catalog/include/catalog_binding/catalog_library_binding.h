// CatalogLibraryBinding: what every binding of the device data catalog "oidcatalog.dll"
// shares. The constructor loads the library by name and binds every export of the
// binding's table, all or none; callers test GetLibraryHandle() for null (a missing
// catalog). Each forwarder passes its arguments unchanged and returns the export's result,
// or -1 without a call while the table is unbound. The destructor frees the library; each
// binding holds its own load of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "oidcatalog/oidcatalog_exports.h"

struct DeviceRecord;

class CatalogLibraryBinding {
 public:
  CatalogLibraryBinding(const CatalogLibraryBinding&) = delete;
  CatalogLibraryBinding& operator=(const CatalogLibraryBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

 protected:
  // Binds the export "<family>_<request>" of every request into the slot of its position.
  CatalogLibraryBinding(std::string_view family, std::span<const char* const> requests);
  ~CatalogLibraryBinding();

  // Calls the export of a slot. A forwarder takes exactly its export's parameters, so the
  // export's type is the forwarder's own. An unbound table calls nothing and answers -1, the
  // catalog's own failure value.
  template <class... Params>
  int32_t Forward(size_t slot, Params... args) const {
    if (module_ == nullptr) return -1;
    return reinterpret_cast<int32_t (*)(Params...)>(slots_[slot])(args...);
  }

 private:
  void* module_ = nullptr;
  std::vector<void*> slots_;  // null while the library is not bound
};
