/*
 * Loads four libraries in a fixed order, fills the tables of entry points from them and frees them
 * again on destruction. The tables are valid only while the object lives, so no pointer taken from
 * them may be called later. The two queries at the end go through the prefstore table and fall
 * back to a fixed answer when it is unbound or the call fails.
 */
#include "library_bindings.h"

#include "platform/library.h"

namespace alertcore {
namespace {

template <class T>
void Bind(void* module, const char* name, T* slot) {
  *slot = reinterpret_cast<T>(plat::GetLibraryExport(module, name));
}

// The longest wait accepted from the store; SnmpWaitSeconds replaces longer ones.
constexpr int kMaxSnmpWaitSeconds = 60;

}  // namespace

LibraryBindings::LibraryBindings() {
  const char* const names[] = {"mailkit.dll", "cipherkit.dll", "rosterlib.dll", "prefstore.dll"};
  for (int i = 0; i < 4; ++i) {
    modules_[i] = plat::LoadLibraryByName(names[i]);
    // The remaining slots stay null, so the blocks below skip them: if rosterlib.dll is missing,
    // the prefstore entry points stay null too, even if that library is installed.
    if (modules_[i] == nullptr) break;
  }
  if (void* m = modules_[0]) {
    Bind(m, "OpenSMTPConnection", &mail.openConnection);
    Bind(m, "SendMailSingle", &mail.sendSingle);
    Bind(m, "CloseSMTPConnection", &mail.closeConnection);
    Bind(m, "CheckMailServerEx", &mail.checkServer);
    Bind(m, "WinsockStart", &mail.winsockStart);
    Bind(m, "WinsockClose", &mail.winsockClose);
  }
  if (void* m = modules_[1]) {
    Bind(m, "EncryptAES_ECB", &cipher.encrypt);
    Bind(m, "DecryptAES_ECB", &cipher.decrypt);
  }
  if (void* m = modules_[2]) {
    Bind(m, "Get_DeviceAddressFromID", &list.getAddress);
    Bind(m, "Get_DeviceErrorInfo", &list.getErrorInfo);
    Bind(m, "DeviceList_CreateObject", &list.createObject);
    Bind(m, "DeviceList_ReleaseObject", &list.releaseObject);
    Bind(m, "DeviceList_GetDeviceStatus2", &list.getDeviceStatus);
    Bind(m, "DeviceList_GetDataByOidInStatus", &list.getDataByOid);
    Bind(m, "Get_ConnectVersion", &list.getConnectVersion);
  }
  if (void* m = modules_[3]) {
    Bind(m, "Get_NetworkSettings", &store.getNetworkSettings);
    Bind(m, "Get_FilterIndex", &store.getFilterIndex);
    Bind(m, "Is_FilterExist", &store.isFilterExist);
    Bind(m, "Get_FilterName", &store.getFilterName);
  }
}

LibraryBindings::~LibraryBindings() {
  // Frees in the reverse of the loading order; slots never reached are null and skipped.
  for (int i = 3; i >= 0; --i)
    if (modules_[i] != nullptr) plat::FreeLibraryModule(modules_[i]);
}

int LibraryBindings::SnmpWaitSeconds() const {
  int32_t seconds = 0;
  if (store.getNetworkSettings == nullptr || store.getNetworkSettings(&seconds) != 0) return 1;
  // A value out of range is not clamped to the nearest limit: 60 stays 60, while 61 becomes 1.
  return (seconds <= 0 || seconds > kMaxSnmpWaitSeconds) ? 1 : seconds;
}

bool LibraryBindings::FilterExists(const char* name) const {
  if (store.isFilterExist == nullptr) return true;
  char found = 0;
  if (store.isFilterExist(name, &found) != 0) return true;
  return found != 0;
}

}  // namespace alertcore
