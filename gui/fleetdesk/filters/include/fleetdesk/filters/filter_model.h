// CFilter: the console's model of one stored filter, and the name lookups of the filter file.
//
// A filter is a named set of conditions that the settings store keeps in "filter.dat" and
// evaluates itself when it hands out a filtered device list. The model loads one filter by
// name into editable lists (one per condition kind), turns the lists back into the condition
// texts the store keeps and fills the flat record of Add_FilterData2. The same class lists
// the names of all stored filters and looks up filter numbers, which is all the frame's
// filter box and the document need of it.
//
// Filter 0 selects every device; it is not stored, its name is the catalog text of
// "MES000040001" (GetDefaultFilterName) and it is always listed first.
//
// Calling order of an edit: construct; LoadFilter(name); change the lists (the editor,
// filter_editor.h, does that from its texts); BuildFilterRecord(record, ip list entries);
// Add_FilterData2(record, Language()); ReleaseTexts().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/scoped_library.h"
#include "fleetdesk/filters/condition_texts.h"
#include "prefstore/filter_layout.h"

namespace fleetdesk {

// The record Add_FilterData2 takes, as the settings store's header defines it.
using FilterData2Record = FilterData2;

// Condition kinds: the index selects the text slot, 1 << index is the kind's bit in the
// filter's kinds mask, kFilterKindKeys[index] is the store's name for the kind.
enum FilterKind : int {
  kKindMac = 0,
  kKindNodeAddress = 1,
  kKindNodeName = 2,
  kKindNodeType = 3,
  kKindDeviceType = 4,
  kKindLocation = 5,
  kKindContact = 6,
};
inline constexpr int kFilterKinds = 7;
inline constexpr int kConditionSlots = 32;
inline constexpr const char* const* kFilterKindKeys = prefstore::kFilterKindNames;
// A filter name is at most 30 bytes of ANSI text in the store.
inline constexpr size_t kFilterNameBytes = 30;
// Filter numbers are 16-bit; the walk over them never goes past this one.
inline constexpr int kHighestFilterNumber = 0x7FFF;

// The catalog text of "MES000040001" in the console's language: the name of filter 0.
std::u16string GetDefaultFilterName();

// The ANSI form of a text cut to at most max_bytes, never inside a character.
std::string AnsiPrefix(const std::u16string& text, size_t max_bytes);

class CFilter {
 public:
  // Loads "prefstore.dll"; language is the console's catalog language ("Language ID"),
  // 0 takes the window layer's current one. Starts cleared.
  explicit CFilter(int language = 0);
  virtual ~CFilter() = default;
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;

  // An empty filter: number 0, every kind off, OR, case-blind, replace 0, address family 2,
  // header and block zero, every text null, every list empty. The name is kept.
  void Clear();

  // Loads the stored filter of that name. The default name (exact case) or a name no filter
  // has gives a cleared model and true. false when the store cannot be asked or a condition
  // text cannot be read (the texts read so far are released).
  bool LoadFilter(const std::u16string& name);

  // Rebuilds text slots 0 to 6 from the lists and fills the record (pointers into this
  // model, valid until the next build or ReleaseTexts). Always true.
  bool BuildFilterRecord(FilterData2Record* record, const std::vector<std::u16string>& ip_list_entries);
  // Releases the 32 condition texts and the IP-list text (after Add_FilterData2).
  void ReleaseTexts();

  // The default name, then the stored names once each in UTF-16 code-unit order. On a
  // failure "MES999990200" is shown and false returned.
  bool LoadFilterList(std::vector<std::u16string>* names);
  // The number of the named filter: 0 for the default name, -1 when none has it or the
  // store cannot be asked. The name becomes the model's name.
  int16_t GetFilterIndex(const std::u16string& name);
  // true for the default name; otherwise the store's answer (false when it cannot answer).
  bool IsFilterExist(const std::u16string& name);

  bool HasLibrary() const { return library_.Loaded(); }
  int Language() const { return language_; }

  // The working lists (kinds 3, 4, 0, 1, 2, 5, 6 in the order of the stored model).
  std::vector<std::u16string> node_types;
  std::vector<std::u16string> device_types;
  std::vector<AddressConditionEntry> mac_entries;
  std::vector<AddressConditionEntry> node_address_entries;
  std::vector<std::u16string> node_names;
  std::vector<std::u16string> locations;
  std::vector<std::u16string> contacts;
  // The stored filter's IP-list entries, taken off the head of its node-address text when
  // it is loaded, so that storing it again without a new IP list file keeps them.
  std::vector<std::u16string> ip_list_entries;
  std::vector<std::u16string> filter_names;

  std::array<int32_t, kFilterKinds> kind_on{};  // indexed by FilterKind
  int32_t case_sensitive = 0;
  int32_t and_mode = 0;                         // 1 AND, 0 OR
  int32_t address_family = 2;                   // always IPv4
  int32_t replace = 0;                          // 1: saving replaces filter `number`
  std::u16string name;
  int16_t number = 0;
  prefstore::FilterHeader header{};
  prefstore::FilterConditionBlock block{};
  // Narrow condition texts by kind; null (nullopt) for an empty list. After LoadFilter
  // slot 0 holds the MAC items in display form.
  std::array<std::optional<std::string>, kConditionSlots> texts;

 private:
  bool ReadConditionTexts(int16_t filter_number);
  void FillListsFromTexts();

  ScopedLibrary library_;
  int language_;
  std::array<const char*, kConditionSlots> text_table_{};
  std::string ip_list_text_;
};

}  // namespace fleetdesk
