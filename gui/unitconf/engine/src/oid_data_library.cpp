/*
 * Loads oidcatalog and strcodec once per process and holds the bound exports in one static table.
 * ReadSettingInfo loads them on demand and asks for a text in two steps, first its size and then
 * its content.
 */
#include "unitconf/engine/oid_data_library.h"

#include <vector>

#include "platform/library.h"

namespace unitconf {

namespace {

// Bound by position into OidDataFunctions, so the order must match its members; the assertion
// below checks only the total size.
constexpr const char* kExportNames[] = {
    "Get_DevOidDataSize", "Get_DevOidData",   "Get_NicOidDataSize",
    "Get_NicOidData",     "Get_SysOidDataSize", "Get_SysOidData",
    "Get_OidType",        "Get_SettingInfoSize", "Get_SettingInfo",
};
static_assert(sizeof(OidDataFunctions) == sizeof kExportNames / sizeof kExportNames[0] * sizeof(void*));

struct OidDataTable {
  void* catalog = nullptr;
  void* codec = nullptr;
  OidDataFunctions functions;
};

OidDataTable& Table() {
  static OidDataTable table;
  return table;
}

}  // namespace

// Can be called again: a library already held is kept, one that failed is tried again. The result
// is true even then, so callers test the function pointers.
bool LoadOidDataLibrary() {
  OidDataTable& t = Table();
  if (t.catalog == nullptr) {
    t.catalog = plat::LoadLibraryByName("oidcatalog.dll");
    if (t.catalog != nullptr &&
        !plat::BindExports(t.catalog, kExportNames, reinterpret_cast<void**>(&t.functions),
                           sizeof kExportNames / sizeof kExportNames[0])) {
      plat::FreeLibraryModule(t.catalog);
      t.catalog = nullptr;
      t.functions = {};
    }
  }
  if (t.codec == nullptr) t.codec = plat::LoadLibraryByName("strcodec.dll");
  return true;
}

void FreeOidDataLibraries() {
  OidDataTable& t = Table();
  if (t.catalog != nullptr) plat::FreeLibraryModule(t.catalog);
  if (t.codec != nullptr) plat::FreeLibraryModule(t.codec);
  // Clears the pointers into the freed modules, so a later ReadSettingInfo loads again.
  t = OidDataTable{};
}

const OidDataFunctions& OidData() { return Table().functions; }

std::string ReadSettingInfo(int32_t catalogue, int32_t item_id, int32_t selector, int* result) {
  int ignored = 0;
  if (result == nullptr) result = &ignored;
  *result = -1;
  if (OidData().Get_SettingInfo == nullptr) LoadOidDataLibrary();
  const OidDataFunctions& f = OidData();
  if (f.Get_SettingInfoSize == nullptr || f.Get_SettingInfo == nullptr) return {};
  int32_t size = 0;
  if (f.Get_SettingInfoSize(catalogue, item_id, selector, &size) != 0 || size <= 0 ||
      size > 65536) {
    return {};
  }
  // The extra zero byte ends the text even when the export fills all `size` bytes.
  std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
  if (f.Get_SettingInfo(catalogue, item_id, selector, size, text.data()) != 0) return {};
  *result = 0;
  return text.data();
}

}  // namespace unitconf
