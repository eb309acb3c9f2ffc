/*
 * Decides whether a device record passes one filter. Evaluate first consults the address list,
 * where a hit passes the record at once, then goes through the filter kinds and stops as soon as
 * the combination is settled. For a kind in use, KindTruth fetches the device's text through
 * DeviceText and tests it against the conditions, of which one match is enough. Failures travel up
 * as negative values through the same int results and end the evaluation.
 */
#include "filter_evaluation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "address_range.h"
#include "catalog_binding/nic_info_manager_binding.h"
#include "wildcard_match.h"

namespace prefstore {
namespace {

constexpr size_t kNicNameSize = 256;

template <size_t N>
std::string Text(const char (&field)[N]) {
  return FieldText(field, N);
}

bool IsRangeEntry(const std::string& entry) {
  return entry.find('-') != std::string::npos && !HasWildcard(entry);
}

}  // namespace

std::string MacText(const uint8_t mac[6]) {
  // Twelve digits and the terminating NUL.
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

// Keeps a reference to the filter, not a copy, so the filter must outlive the evaluator.
FilterEvaluator::FilterEvaluator(const FilterEntry& filter, int language)
    : filter_(filter), language_(language) {}

// Defined here because the header only forward-declares NICInfoManagerBinding, and unique_ptr
// needs the complete type to delete it.
FilterEvaluator::~FilterEvaluator() = default;

int FilterEvaluator::Evaluate(const DeviceRecord& record) {
  const int listed = AddressListVerdict(record);
  if (listed != 0) return listed;
  const bool any = filter_.body.block.combineMode == 1;
  for (int kind = 0; kind < kFilterKindCount; ++kind) {
    const int truth = KindTruth(kind, record);
    if (truth < 0) return truth;
    if (any && truth == 1) return 1;
    if (!any && truth == 0) return 0;
  }
  return any ? 0 : 1;
}

int FilterEvaluator::AddressListVerdict(const DeviceRecord& record) {
  const std::string address = Text(record.ipAddress);
  if (address.empty() || filter_.header.addressKind != 0) return 0;
  // An address without exactly three dots fails the evaluation, while an empty one leaves the
  // decision to the kinds.
  if (std::count(address.begin(), address.end(), '.') != 3) return -1;
  for (const std::string& entry : filter_.body.addresses) {
    if (IsRangeEntry(entry) || entry.find('-') == std::string::npos) {
      if (AddressInRange(entry, address)) return 1;
    }
    // An entry with both a range and a wildcard is passed over.
  }
  return 0;
}

int FilterEvaluator::KindTruth(int kind, const DeviceRecord& record) {
  const bool used = (filter_.body.block.kindMask & (1u << kind)) != 0;
  // An unused kind must not sway the outcome: it counts as true when all kinds must hold and as
  // false when one suffices. With no kind in use, mode 0 therefore ends in 1 and mode 1 in 0.
  if (!used) return filter_.body.block.combineMode == 0 ? 1 : 0;
  const auto& conditions = filter_.body.conditions[kind];
  // A kind in use without conditions matches nothing, so it fails a filter that needs every kind.
  if (conditions.empty()) return 0;
  std::string text;
  const int got = DeviceText(kind, record, &text);
  if (got < 0) return got;
  const bool ignore_case = filter_.header.ignoreCase != 0;
  // Ranges apply only to IP addresses; elsewhere a hyphen is ordinary text, as in a node name like
  // printer-2.
  const bool ranges = kind == kKindNodeAddress && filter_.header.addressKind == 0;
  for (const std::string& condition : conditions) {
    const bool match = (ranges && IsRangeEntry(condition))
                           ? AddressInRange(condition, text)
                           : WildcardMatch(text, condition, ignore_case);
    if (match) return 1;
  }
  return 0;
}

int FilterEvaluator::DeviceText(int kind, const DeviceRecord& record, std::string* text) {
  switch (kind) {
    case kKindMac:
      *text = MacText(record.macAddress);
      return 0;
    case kKindNodeAddress:
      *text = filter_.header.addressKind == 1 ? Text(record.ipxAddress) : Text(record.ipAddress);
      return 0;
    case kKindNodeName:
      *text = Text(record.nodeName);
      return 0;
    case kKindNodeType: {
      if (!catalog_) catalog_ = std::make_unique<NICInfoManagerBinding>();
      if (catalog_->GetLibraryHandle() == nullptr) return -1;
      const std::string description = Text(record.descriptionText);
      const std::string card = Text(record.nicText);
      const std::string model = Text(record.modelName);
      char name[kNicNameSize] = {};
      const int result = catalog_->GetNicName(record.deviceKind, description.c_str(), card.c_str(),
                                              model.c_str(), language_, name);
      if (result < 0) return result;
      *text = FieldText(name, sizeof name);
      return 0;
    }
    case 4:
      *text = Text(record.modelName);
      return 0;
    case 5:
      *text = Text(record.itemText16);
      return 0;
    default:
      *text = Text(record.itemText5004);
      return 0;
  }
}

}  // namespace prefstore
