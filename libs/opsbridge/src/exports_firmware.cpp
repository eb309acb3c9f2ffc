// Firmware loading into one device of the list: the device's record and its model's
// firmware keys come from the device list and the catalog; firmpush does the loading.
// Every library is loaded for the call and freed before it returns.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "catalog_binding/device_info_manager_binding.h"
#include "common/export_guard.h"
#include "devicelist/device_list_binding.h"
#include "firmpush/firmpush_api.h"
#include "firmware_description.h"
#include "firmware_device.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/folders.h"
#include "platform/library.h"

using opsbridge::FirmwareDevice;

namespace {

// Load_FirmwareGET and Load_FirmwarePUT return this for more than a missing library: also when the
// device has no address they can use, and in the PUT when no firmware key can be had.
constexpr int32_t kMissingLibrary = 99;
constexpr int32_t kFileNotOpened = 3;
// The last argument of FirmwareUpLoad and FirmwareUpLoadPUT: it tells whether the name passed
// along was read from a description file (1) or is a key from the catalog (0).
constexpr int32_t kDescriptionFile = 1;
constexpr int32_t kFirmwareKey = 0;
// GetDeviceFirmKey is handed a buffer of this size but not the size itself, so a key and its
// terminator have to fit in it.
constexpr int kKeySize = 256;

// The device list, the catalog and the device's record, for one call.
class FirmwareContext {
 public:
  // 0; kUnbound when the list or the catalog is missing; else the lookup's negative result.
  static constexpr int32_t kUnbound = 1;
  // Must have returned 0 before device(), KeyCount() or Key() give anything useful, since all
  // three work on the record read here. kUnbound is positive, so it cannot be confused with a
  // lookup error, which is negative.
  int32_t Open(const char* device_id) {
    if (list_.GetLibraryHandle() == nullptr || catalog_.GetLibraryHandle() == nullptr)
      return kUnbound;
    // Only a negative result ends the call; zero and positive results both count as a record read.
    const int32_t read = list_.GetDeviceStatus2(device_id, &device_.record, nullptr);
    if (read < 0) return read;
    // Derives the model number and the address texts from the record, so it has to follow the
    // lookup.
    opsbridge::DescribeFirmwareDevice(&device_);
    return 0;
  }
  const FirmwareDevice& device() const { return device_; }
  // -1 when the catalog cannot say.
  int32_t KeyCount() {
    int32_t count = 0;
    uint8_t found = 0;
    // The result code alone decides; the found flag is required by the call but not looked at.
    if (catalog_.GetNumOfFirmKey(&device_.record, &count, &found) != 0) return -1;
    return count;
  }
  // On false the caller's key is left as it was. The index counts from 0 up to KeyCount() - 1.
  bool Key(int32_t index, std::string* key) {
    char text[kKeySize] = {};
    uint8_t found = 0;
    if (catalog_.GetDeviceFirmKey(&device_.record, text, index, &found) != 0) return false;
    *key = text;
    return true;
  }

 private:
  DeviceListBinding list_;
  DeviceInfoManagerBinding catalog_;
  FirmwareDevice device_;
};

// firmpush for one call: the library and one export.
template <class Function>
class FirmpushExport {
 public:
  // A missing library and a missing export both leave the function null, so callers need one test
  // of get() for both cases.
  explicit FirmpushExport(const char* name) {
    module_ = plat::LoadLibraryByName(FIRMPUSH_LIBRARY);
    if (module_ != nullptr) function_ = reinterpret_cast<Function>(plat::GetLibraryExport(module_, name));
  }
  // Frees the library, after which the pointer from get() must no longer be called; the object has
  // to outlive the upload.
  ~FirmpushExport() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  // A copy would free the same module a second time.
  FirmpushExport(const FirmpushExport&) = delete;
  FirmpushExport& operator=(const FirmpushExport&) = delete;
  Function get() const { return function_; }

 private:
  void* module_ = nullptr;
  Function function_ = nullptr;
};

const char* Text(const std::string& s) { return s.c_str(); }

}  // namespace

// Tries a description file first: its name goes to firmpush in a single call. Otherwise the
// catalog's keys for the model are tried in turn, or one attempt without a key is made in pull
// mode.
OPSBRIDGE_API int32_t Load_Firmware(const char* device_id, int32_t pull,
                                    const char* server_data, const char* file_path,
                                    const char* server_address, const char* first_server) {
  return common::GuardExport(-1, [&]() -> int32_t {
    FirmwareContext context;
    const int32_t opened = context.Open(device_id);
    if (opened == FirmwareContext::kUnbound) return -1;
    if (opened < 0) return opened;
    const FirmwareDevice& device = context.device();

    std::string address;
    int32_t kind = 0;
    // The second address is allowed in pull mode only. A device with no IPv4 text but a second
    // address gives false when pull is 0, and kind 6 when it is not.
    const bool has_address = opsbridge::ChooseFirmwareAddress(device, pull != 0, &address, &kind);
    const std::string firmware_name = opsbridge::ReadFirmwareName(file_path);
    if (!firmware_name.empty()) {
      if (!has_address) return pull != 0 ? -1 : opened;
      FirmpushExport<PFN_FirmwareUpLoad> upload("FirmwareUpLoad");
      if (upload.get() == nullptr) return -1;
      // The name from the description file stands where a key would; file_path is still the path
      // of the description file itself.
      return upload.get()(Text(address), pull, device.model_number, Text(firmware_name),
                          server_data, file_path, server_address, first_server, kind, device_id,
                          kDescriptionFile);
    }

    // The device fetches its firmware itself in pull mode: one attempt, no key needed.
    const int32_t keys = pull != 0 ? 1 : context.KeyCount();
    if (keys < 0) return -1;
    if (!has_address) return -1;
    FirmpushExport<PFN_FirmwareUpLoad> upload("FirmwareUpLoad");
    if (upload.get() == nullptr) return -1;
    // Stays -1 when the catalog reports 0 keys, because the loop then never runs.
    int32_t result = -1;
    for (int32_t i = 0; i < keys; ++i) {
      std::string key;
      // In pull mode the test stops at its first half, the catalog is not asked and the key goes
      // out as an empty text.
      if (pull == 0 && !context.Key(i, &key)) return -1;
      result = upload.get()(Text(address), pull, device.model_number, Text(key), server_data,
                            file_path, server_address, first_server, kind, device_id, kFirmwareKey);
      // The first key that gives 0 ends the search. With three keys and results 5, 0 the third is
      // never tried and 0 is returned; if all fail, the caller gets the result of the last one.
      if (result == 0) break;
    }
    return result;
  });
}

// Needs neither a local file nor a firmware key, so the catalog's key calls are not used, though
// Open still requires the catalog to be present.
OPSBRIDGE_API int32_t Load_FirmwareGET(const char* device_id, int32_t transfer_kind,
                                       const char* password, const char* second_server,
                                       const char* server_address, const char* first_server) {
  return common::GuardExport(99, [&]() -> int32_t {
    FirmwareContext context;
    const int32_t opened = context.Open(device_id);
    if (opened == FirmwareContext::kUnbound) return kMissingLibrary;
    if (opened < 0) return opened;
    const FirmwareDevice& device = context.device();
    std::string address;
    int32_t kind = 0;
    // The second address is always allowed here; kind tells firmpush which of the two it got.
    if (!opsbridge::ChooseFirmwareAddress(device, true, &address, &kind)) return kMissingLibrary;
    FirmpushExport<PFN_FirmwareUpLoadGET> upload("FirmwareUpLoadGET");
    if (upload.get() == nullptr) return kMissingLibrary;
    return upload.get()(Text(address), transfer_kind, device.model_number, password,
                        second_server, server_address, first_server, kind, device_id);
  });
}

// Checks the file before any library is loaded, then looks up the device and sends under the
// description file's name or under each key until one gives 0.
OPSBRIDGE_API int32_t Load_FirmwarePUT(const char* device_id, const char* password,
                                       const char* file_path, volatile uint8_t* cancel,
                                       int32_t* total_bytes, int32_t* sent_bytes) {
  return common::GuardExport(99, [&]() -> int32_t {
    struct stat info {};
    // Refuses a null path, a path that does not exist and anything but a regular file, such as a
    // folder.
    if (file_path == nullptr || ::stat(plat::NativePath(file_path).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
      return kFileNotOpened;
    // Opened only to prove that it can be read: stat succeeds even without read permission on the
    // file.
    if (FILE* file = std::fopen(plat::NativePath(file_path).c_str(), "rb")) {
      std::fclose(file);
    } else {
      return kFileNotOpened;
    }
    // Set before the device lookup, so the caller has the size even when a later step fails. The
    // same pointer is passed on to firmpush.
    if (total_bytes != nullptr) *total_bytes = static_cast<int32_t>(info.st_size);

    FirmwareContext context;
    const int32_t opened = context.Open(device_id);
    if (opened == FirmwareContext::kUnbound) return kMissingLibrary;
    if (opened < 0) return opened;
    const FirmwareDevice& device = context.device();
    // The PUT export has no argument for the address kind, so a device with only a second address
    // is refused.
    if (device.ipv4.empty()) return kMissingLibrary;

    FirmpushExport<PFN_FirmwareUpLoadPUT> upload("FirmwareUpLoadPUT");
    if (upload.get() == nullptr) return kMissingLibrary;
    const std::string firmware_name = opsbridge::ReadFirmwareName(file_path);
    if (!firmware_name.empty())
      return upload.get()(Text(device.ipv4), device.model_number, Text(firmware_name), password,
                          file_path, cancel, total_bytes, sent_bytes, device_id,
                          kDescriptionFile);

    const int32_t keys = context.KeyCount();
    // Covers both a catalog that cannot answer (-1) and a model with no keys (0).
    if (keys <= 0) return kMissingLibrary;
    int32_t result = kMissingLibrary;
    for (int32_t i = 0; i < keys; ++i) {
      std::string key;
      if (!context.Key(i, &key)) return kMissingLibrary;
      result = upload.get()(Text(device.ipv4), device.model_number, Text(key), password,
                            file_path, cancel, total_bytes, sent_bytes, device_id, kFirmwareKey);
      if (result == 0) break;
    }
    return result;
  });
}
