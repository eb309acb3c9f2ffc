// Whether one device record passes one filter.
#pragma once
#include <memory>
#include <string>

#include "common/device_record.h"
#include "filter_file.h"

class NICInfoManagerBinding;

namespace prefstore {

// Evaluates one filter over many records; binds the device data catalog once, on the first
// record that needs a network-card name.
class FilterEvaluator {
 public:
  FilterEvaluator(const FilterEntry& filter, int language);
  ~FilterEvaluator();
  FilterEvaluator(const FilterEvaluator&) = delete;
  FilterEvaluator& operator=(const FilterEvaluator&) = delete;

  // 1 passes, 0 does not, negative: the evaluation failed (the build ends with it).
  int Evaluate(const DeviceRecord& record);

 private:
  int AddressListVerdict(const DeviceRecord& record);   // 1 pass at once, 0 go on, -1 error
  int KindTruth(int kind, const DeviceRecord& record);  // 1, 0 or negative
  int DeviceText(int kind, const DeviceRecord& record, std::string* text);

  const FilterEntry& filter_;
  int language_;
  std::unique_ptr<NICInfoManagerBinding> catalog_;
};

// The 12 lower-case hexadecimal digits of a MAC address.
std::string MacText(const uint8_t mac[6]);

}  // namespace prefstore
