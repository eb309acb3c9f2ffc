#include "list_copy_index.h"

#include <cstring>
#include <mutex>

#include "position_index.h"
#include "working_list_index.h"

namespace {

class ListCopyIndex {
 public:
  std::vector<int32_t> Find(const DeviceRecord* list, int32_t count, const uint8_t mac[6]) {
    std::lock_guard<std::mutex> guard(lock_);
    if (list != list_ || count != count_) Build(list, count);
    std::vector<int32_t> found;
    bool held = Holds(mac, &found);
    if (held && !found.empty()) return found;
    // The copy changed under the index, or the index does not know the MAC: a MAC that is
    // nowhere in the copy needs no new index.
    if (held && !AnywhereInCopy(mac)) return {};
    Build(list, count);
    Holds(mac, &found);
    return found;
  }

 private:
  void Build(const DeviceRecord* list, int32_t count) {
    list_ = list;
    count_ = count;
    by_mac_.Clear();
    by_mac_.Reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) by_mac_.Add(MacValue(list[i].macAddress), uint32_t(i));
  }

  // The indexed positions of mac, when every one of them still holds it.
  bool Holds(const uint8_t mac[6], std::vector<int32_t>* found) const {
    found->clear();
    for (uint32_t position : by_mac_.Positions(MacValue(mac))) {
      if (std::memcmp(list_[position].macAddress, mac, 6) != 0) return false;
      found->push_back(static_cast<int32_t>(position));
    }
    return true;
  }

  bool AnywhereInCopy(const uint8_t mac[6]) const {
    for (int32_t i = 0; i < count_; ++i) {
      if (std::memcmp(list_[i].macAddress, mac, 6) == 0) return true;
    }
    return false;
  }

  std::mutex lock_;
  const DeviceRecord* list_ = nullptr;
  int32_t count_ = -1;
  PositionIndex by_mac_;
};

ListCopyIndex& TheListCopyIndex() {
  static ListCopyIndex index;
  return index;
}

}  // namespace

std::vector<int32_t> FindInListCopy(const DeviceRecord* list, int32_t count,
                                    const uint8_t mac[6]) {
  if (list == nullptr || count <= 0 || mac == nullptr) return {};
  return TheListCopyIndex().Find(list, count, mac);
}
