// A second process of the shared-catalogue tests: loads the catalog in the current
// installation and writes the OID text of one device item, or "-1", to a result file.
//   oidcatalog_probe <item id> <result file>
#include <cstdio>
#include <cstdlib>

#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  if (!module) return 3;
  auto get_size = reinterpret_cast<Get_DevOidDataSize_Fn>(plat::GetLibraryExport(module, "Get_DevOidDataSize"));
  auto get_data = reinterpret_cast<Get_DevOidData_Fn>(plat::GetLibraryExport(module, "Get_DevOidData"));
  int item = std::atoi(argv[1]);
  int32_t size = 0;
  char text[512] = "-1";
  int32_t first = 0, second = 0, type = 0;
  if (get_size(item, &size) != 0 || get_data(item, size, text, &first, &second, &type) != 0) {
    std::snprintf(text, sizeof text, "-1");
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 4;
  std::fprintf(out, "%s", text);
  std::fclose(out);
  plat::FreeLibraryModule(module);
  return 0;
}
