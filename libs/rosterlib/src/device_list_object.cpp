/*
 * Makes and frees the object behind a list handle. Creation binds the log link, looks up once
 * whether the toner column is configured, and binds text conversion; release unbinds the log link
 * before deleting the object.
 */
#include "device_list_object.h"

#include <new>

#include "platform/registry.h"
#include "textconv_link.h"

namespace {

constexpr char kColumnsKey[] = "Software\\Quenmar\\Pelorin Professional 3\\Columns";
constexpr char kTonerColumnValue[] = "Toner/Ink Remaining Life";

bool TonerColumnsConfigured() {
  uint32_t type = 0;
  uint32_t size = 0;
  long result = plat::RegQueryValue(plat::Hive::LocalMachine, kColumnsKey, kTonerColumnValue,
                                    &type, nullptr, &size);
  // No data buffer is passed, so only the value's existence is tested; "more data" proves that as
  // well as success does.
  return result == plat::kRegOk || result == plat::kRegMoreData;
}

}  // namespace

DeviceListObject* CreateDeviceListObject() {
  DeviceListObject* object = new (std::nothrow) DeviceListObject();
  if (object == nullptr) return nullptr;
  object->log.Bind();
  object->tonerColumns = TonerColumnsConfigured();
  BindTextConversion();
  return object;
}

void ReleaseDeviceListObject(DeviceListObject* object) {
  if (object == nullptr) return;
  object->log.Unbind();
  delete object;
}
