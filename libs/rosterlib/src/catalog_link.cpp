#include "catalog_link.h"

#include "common/library_utils.h"

namespace {

constexpr char kCatalogLibrary[] = "oidcatalog.dll";

class CatalogLibrary {
 public:
  CatalogLibrary() : module_(Load_Library(kCatalogLibrary)) {}
  ~CatalogLibrary() {
    if (module_ != nullptr) Free_Library(module_);
  }
  CatalogLibrary(const CatalogLibrary&) = delete;
  CatalogLibrary& operator=(const CatalogLibrary&) = delete;
  template <class Function>
  Function Find(const char* name) const {
    return module_ != nullptr ? Get_LibraryFunction<Function>(module_, name) : nullptr;
  }

 private:
  LibraryModule module_;
};

}  // namespace

bool CatalogAvailable() {
  CatalogLibrary catalog;
  return catalog.Find<void*>("DeviceInfoManager_GetDeviceStatusType") != nullptr;
}

int AskErrorTableType(const DeviceRecord& record, int32_t* table_type) {
  *table_type = 0;
  CatalogLibrary catalog;
  auto ask = catalog.Find<int32_t (*)(const DeviceRecord*, int32_t*)>(
      "DeviceInfoManager_GetErrStrTableType");
  if (ask == nullptr) return -1;
  ask(&record, table_type);  // the answer itself carries nothing
  return 0;
}

int AskNicName(const DeviceRecord& record, int32_t language, char* text, bool* catalog_missing) {
  *catalog_missing = true;
  CatalogLibrary catalog;
  auto ask = catalog.Find<int32_t (*)(int32_t, const char*, const char*, const char*, int32_t,
                                      char*)>("NICInfoManager_GetNicName");
  if (ask == nullptr) return -1;
  *catalog_missing = false;
  return ask(record.deviceKind, record.descriptionText, record.nicText, record.modelName,
             language, text);
}

int AskDeviceStatusType(const DeviceRecord& record, int32_t* type) {
  CatalogLibrary catalog;
  auto ask = catalog.Find<int32_t (*)(const DeviceRecord*, int32_t*, int32_t*)>(
      "DeviceInfoManager_GetDeviceStatusType");
  if (ask == nullptr) return -1;
  return ask(&record, type, nullptr);
}

int AskDeviceImageInfo(const DeviceRecord& record, void* argument1, void* argument2) {
  CatalogLibrary catalog;
  auto ask = catalog.Find<int32_t (*)(const DeviceRecord*, void*, void*)>(
      "DeviceInfoManager_GetDeviceImageInfo");
  if (ask == nullptr) return -1;
  return ask(&record, argument1, argument2);
}
