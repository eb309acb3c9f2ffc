// Adds addresses 10.<tag>.x.y to one list of the store, and after each one adds and
// deletes a line of its own again, so that every step also rewrites the whole list. Two or
// more such processes meet on one list, or rewrite two lists at the same moment.
// Usage: prefstore_list_writer search|broadcast <tag 1..254> <count>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/library.h"
#include "prefstore/prefstore_api.h"

namespace {

struct ListExports {
  PFN_Set_IPListDeviceAddress add;
  PFN_Delete_IPListDeviceAddress remove;
};

template <class F>
F Find(void* store, const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(store, name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const bool search = std::strcmp(argv[1], "search") == 0;
  const int tag = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  void* store = plat::LoadLibraryByName("prefstore.dll");
  if (store == nullptr) return 3;
  ListExports list;
  if (search) {
    list = {Find<PFN_Set_IPListDeviceAddress>(store, "Set_IPListDeviceAddress"),
            Find<PFN_Delete_IPListDeviceAddress>(store, "Delete_IPListDeviceAddress")};
  } else {
    list = {Find<PFN_Set_IPBroadcastDeviceAddresses>(store, "Set_IPBroadcastDeviceAddresses"),
            Find<PFN_Delete_IPBroadcastDeviceAddress>(store, "Delete_IPBroadcastDeviceAddress")};
  }
  if (list.add == nullptr || list.remove == nullptr) return 4;
  const std::string passing = "127." + std::to_string(tag) + ".255.254";
  for (int i = 0; i < count; ++i) {
    const std::string address = "127." + std::to_string(tag) + "." + std::to_string(i / 250) + "." +
                                std::to_string(i % 250 + 1);
    if (list.add(address.c_str()) != 0) return 5;
    if (list.add(passing.c_str()) != 0) return 6;
    if (list.remove(passing.c_str()) != 0) return 7;
  }
  plat::FreeLibraryModule(store);
  return 0;
}
