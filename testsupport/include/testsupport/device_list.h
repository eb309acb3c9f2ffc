// A device list made by a test through rosterlib's exports, as the discovery would leave it:
// one record per entry, each marked as having answered once so that the commit keeps it,
// optionally identified by its model. A status check (pollstat) then reads the devices.
// Callers link rosterlib's header folder and common.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"

namespace testlist {

inline constexpr int kModelPosition = 23;   // poll item table row of the model name (first choice)
inline constexpr int kMacPosition = 1;      // poll item table row of the interface MAC
inline constexpr int kSerialPosition = 0;   // poll item table row of the serial number

// The answers handed to Update_RecordEx: nothing asked but the model, which is given when
// the record is to look identified.
class ListAnswers {
 public:
  ListAnswers() : lengths_(144, 0), errors_(144, 0xFF), kinds_(144, 0xFF), ids_(144, -1),
                  buffers_(144, std::vector<char>(256, 0)), pointers_(144) {
    for (int p = 0; p < 144; ++p) pointers_[p] = buffers_[p].data();
    set_ = SnmpValueSet{144, 255, lengths_.data(), errors_.data(), kinds_.data(), ids_.data(),
                        pointers_.data()};
  }
  // The store takes answers only as the device's own when a MAC answer matches its MAC.
  void Model(const std::string& model, const std::array<uint8_t, 6>& mac) {
    Answer(kModelPosition, 0, 5079, model);
    Answer(kMacPosition, 1, 4, std::string(reinterpret_cast<const char*>(mac.data()), 6));
  }
  // The serial number the device answered (prtGeneralSerialNumber).
  void Serial(const std::string& serial) { Answer(kSerialPosition, 0, 5008, serial); }
  SnmpValueSet* set() { return &set_; }

 private:
  void Answer(int p, uint8_t kind, int32_t id, const std::string& value) {
    kinds_[p] = kind;
    ids_[p] = id;
    errors_[p] = 0;
    lengths_[p] = static_cast<int32_t>(value.size());
    std::memcpy(buffers_[p].data(), value.data(), value.size());
  }

  std::vector<int32_t> lengths_;
  std::vector<uint8_t> errors_, kinds_;
  std::vector<int32_t> ids_;
  std::vector<std::vector<char>> buffers_;
  std::vector<char*> pointers_;
  SnmpValueSet set_;
};

// One device of a list the test makes.
struct ListEntry {
  std::string address;
  std::array<uint8_t, 6> mac{};
  int kind = 1;
  std::string model;   // non-empty: the record looks identified before the run
};

// Makes and commits the list with the rosterlib module; an empty text, or what failed.
inline std::string MakeDeviceList(void* roster, const std::vector<ListEntry>& entries) {
  auto bind = [&](const char* name) { return plat::GetLibraryExport(roster, name); };
  auto open = reinterpret_cast<Open_ListFile_fn>(bind("Open_ListFile"));
  auto add = reinterpret_cast<Add_DeviceRecord_fn>(bind("Add_DeviceRecord"));
  auto update = reinterpret_cast<Update_RecordEx_fn>(bind("Update_RecordEx"));
  auto close = reinterpret_cast<Close_ListFile_fn>(bind("Close_ListFile"));
  if (!open || !add || !update || !close) return "rosterlib exports missing";
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  if (open(owner, &opened) != 0) return "Open_ListFile failed";
  for (const ListEntry& e : entries) {
    if (add(e.kind, e.mac.data(), e.address.c_str(), nullptr, 0, 0) < 0) return "Add_DeviceRecord " + e.address;
    ListAnswers answers;
    if (!e.model.empty()) answers.Model(e.model, e.mac);
    if (update(e.kind, 1, "", e.mac.data(), e.address.c_str(), "", answers.set(), 0, nullptr,
               nullptr, nullptr, 2, 0) != 0)
      return "Update_RecordEx " + e.address;
  }
  if (close(1, owner) != 0) return "Close_ListFile failed";
  return "";
}

}  // namespace testlist
