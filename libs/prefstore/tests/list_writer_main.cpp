// Appends addresses 10.<tag>.x.y to the search list through the store, rewriting the list
// now and then, so that two such processes meet on one file.
// Usage: prefstore_list_writer <tag 1..254> <count>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/library.h"
#include "prefstore/prefstore_api.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int tag = std::atoi(argv[1]);
  const int count = std::atoi(argv[2]);
  void* store = plat::LoadLibraryByName("prefstore.dll");
  if (store == nullptr) return 3;
  auto add = reinterpret_cast<PFN_Set_IPListDeviceAddress>(plat::GetLibraryExport(store, "Set_IPListDeviceAddress"));
  auto remove = reinterpret_cast<PFN_Delete_IPListDeviceAddress>(plat::GetLibraryExport(store, "Delete_IPListDeviceAddress"));
  if (add == nullptr || remove == nullptr) return 4;
  for (int i = 0; i < count; ++i) {
    const std::string address = "10." + std::to_string(tag) + "." + std::to_string(i / 250) + "." +
                                std::to_string(i % 250 + 1);
    if (add(address.c_str()) != 0) return 5;
    if (i % 10 == 0 && remove("1.1.1.1") != 0) return 6;
  }
  plat::FreeLibraryModule(store);
  return 0;
}
