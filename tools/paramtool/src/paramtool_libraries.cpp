/*
 * Holds the libraries of a run from Load until Unload or destruction and answers a few questions
 * from the settings store and the device list. Those query methods look their entry points up at
 * each call and fall back to a default when one is missing, so they are useful only between Load
 * and Unload.
 */
#include "paramtool_libraries.h"

#include <cstring>

#include "platform/library.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"

namespace paramtool {
namespace {

// A null module gives a null function, so callers need only test the result.
template <class Fn>
Fn Export(void* module, const char* name) {
  return module ? reinterpret_cast<Fn>(plat::GetLibraryExport(module, name)) : nullptr;
}

void Free(void** module) {
  // Clearing the handle lets Unload run again from the destructor without freeing a module twice.
  if (*module != nullptr) plat::FreeLibraryModule(*module);
  *module = nullptr;
}

}  // namespace

ParamtoolLibraries::~ParamtoolLibraries() { Unload(); }

bool ParamtoolLibraries::Load() {
  // Each library is tried even when an earlier one failed; those that did load stay loaded until
  // Unload.
  const bool snmp = snmp_.LoadLibrary();
  mibsetkit_ = plat::LoadLibraryByName("mibsetkit.dll");
  const bool catalog = catalog_.LoadLibrary();
  prefstore_ = plat::LoadLibraryByName("prefstore.dll");
  textconv_ = plat::LoadLibraryByName("textconv.dll");
  rosterlib_ = plat::LoadLibraryByName("rosterlib.dll");
  BindValueServices(textconv_, prefstore_, rosterlib_, &services_);
  return snmp && catalog && mibsetkit_ && prefstore_ && textconv_ && rosterlib_;
}

void ParamtoolLibraries::Unload() {
  snmp_.Unload();
  catalog_.Unload();
  // The services were bound from the libraries freed below, so they are reset first.
  services_ = ValueServices();
  Free(&mibsetkit_);
  Free(&prefstore_);
  Free(&textconv_);
  Free(&rosterlib_);
}

int ParamtoolLibraries::NetworkTimeout() const {
  int32_t seconds = 0;
  auto get = Export<PFN_Get_NetworkSettings>(prefstore_, "Get_NetworkSettings");
  if (get) get(&seconds);
  // 45 stays 45, while 0 and 61 become 1. A missing entry point leaves seconds at 0 and so gives 1
  // as well.
  return seconds <= 0 || seconds > 60 ? 1 : seconds;
}

void ParamtoolLibraries::ReadCurrentProfile(uint8_t profile[120]) const {
  std::memset(profile, 0, 120);
  auto init = Export<PFN_InitSetupSnmp>(prefstore_, "InitSetupSnmp");
  auto exit = Export<PFN_ExitSetupSnmp>(prefstore_, "ExitSetupSnmp");
  auto current = Export<PFN_GetSnmpCurrentProfile>(prefstore_, "GetSnmpCurrentProfile");
  auto get = Export<PFN_GetSnmpProfile>(prefstore_, "GetSnmpProfile");
  if (!init || !exit || !current || !get) return;
  PrefLockHandle lock = nullptr;
  // The prefstore calls here report failure as 0, unlike rosterlib below, where 0 is success. Once
  // init has succeeded, exit must follow on both ways through the read.
  if (init(3000, &lock) == 0) return;
  uint16_t index = 0;
  PrefSnmpProfile record = {};
  if (current(&index) != 0 && get(index, &record) != 0) {
    // Bytes 34 to 153 of the record are taken, so this depends on the exact layout of
    // PrefSnmpProfile.
    std::memcpy(profile, reinterpret_cast<const uint8_t*>(&record) + 34, 120);
  }
  exit(&lock);
}

bool ParamtoolLibraries::ConnectVersions(const std::string& device_id, const uint8_t profile[120],
                                         int32_t* first, int32_t* second) const {
  *first = *second = 0;
  auto get = Export<Get_ConnectVersion_fn>(rosterlib_, "Get_ConnectVersion");
  if (!get) return false;
  uint8_t copy[120];
  // The call works on a copy, so the caller's profile stays unchanged whatever happens to the
  // buffer.
  std::memcpy(copy, profile, sizeof(copy));
  return get(device_id.c_str(), first, second, copy, nullptr, nullptr, 1) == 0;
}

}  // namespace paramtool
