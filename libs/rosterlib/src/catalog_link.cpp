/*
 * Puts questions about a device to the catalog through bindings that normally live for one call,
 * testing the library handle before any export is used. Network-card names can instead share one
 * binding per thread, owned by the outermost HeldNicCatalog. Such a hold must be created and
 * destroyed on the thread that asks for the names.
 */
#include "catalog_link.h"

#include <memory>

#include "catalog_binding/device_info_manager_binding.h"
#include "catalog_binding/nic_info_manager_binding.h"
#include "list_reader.h"

bool CatalogAvailable() {
  DeviceInfoManagerBinding catalog;
  return catalog.GetLibraryHandle() != nullptr;
}

int AskErrorTableType(const DeviceRecord& record, int32_t* table_type) {
  *table_type = 0;
  DeviceInfoManagerBinding catalog;
  if (catalog.GetLibraryHandle() == nullptr) return -1;
  catalog.GetErrStrTableType(&record, table_type);  // the answer itself carries nothing
  return 0;
}

namespace {
thread_local NICInfoManagerBinding* t_held_nic_catalog = nullptr;
}  // namespace

HeldNicCatalog::HeldNicCatalog() : holds_(t_held_nic_catalog == nullptr) {
  // A nested hold leaves the outer one in charge.
  if (holds_) t_held_nic_catalog = new NICInfoManagerBinding;
}

HeldNicCatalog::~HeldNicCatalog() {
  // Without this return, the end of a nested hold would delete the binding the outer one still
  // uses.
  if (!holds_) return;
  delete t_held_nic_catalog;
  // Null again, so the next AskNicName on this thread binds for itself instead of following a
  // freed pointer.
  t_held_nic_catalog = nullptr;
}

int AskNicName(const DeviceRecord& record, int32_t language, char* text, bool* catalog_missing) {
  std::unique_ptr<NICInfoManagerBinding> own;
  if (t_held_nic_catalog == nullptr) own = std::make_unique<NICInfoManagerBinding>();
  NICInfoManagerBinding& catalog = own ? *own : *t_held_nic_catalog;
  *catalog_missing = catalog.GetLibraryHandle() == nullptr;
  if (*catalog_missing) return -1;
  // The catalog takes terminated texts: a slot without an end is taken only as far as the
  // slot goes, never into the fields behind it.
  const std::string description = SlotText(record.descriptionText);
  const std::string card = SlotText(record.nicText);
  const std::string model = SlotText(record.modelName);
  return catalog.GetNicName(record.deviceKind, description.c_str(), card.c_str(), model.c_str(),
                            language, text);
}

int AskDeviceStatusType(const DeviceRecord& record, int32_t* type) {
  DeviceInfoManagerBinding catalog;
  // On this -1, *type keeps whatever the caller had in it.
  if (catalog.GetLibraryHandle() == nullptr) return -1;
  return catalog.GetDeviceStatusType(&record, type, nullptr);
}

int AskDeviceImageInfo(const DeviceRecord& record, void* argument1, void* argument2) {
  DeviceInfoManagerBinding catalog;
  if (catalog.GetLibraryHandle() == nullptr) return -1;
  return catalog.GetDeviceImageInfo(&record, static_cast<char*>(argument1),
                                    static_cast<char*>(argument2));
}
