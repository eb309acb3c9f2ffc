/*
 * Moves a filter between the settings store and the lists a caller works on. Loading turns a name
 * into a number, reads that number's header and condition texts, and parses the texts into lists.
 * Building a record goes the other way and formats the lists into the same `texts` slots. The
 * record then points into strings this object owns, so clearing or loading afterwards invalidates
 * it. The lookups by name compare with the localized default name first and answer for that filter
 * without asking the store.
 */
#include "fleetdesk/filters/filter_model.h"

#include <cstring>
#include <set>

#include "common/message_manager.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/filter_list_binding.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kDefaultFilterMessage[] = "MES000040001";
constexpr char kListingFailedMessage[] = "MES999990200";
constexpr size_t kDefaultNameBuffer = 260;
constexpr size_t kLookupNameBytes = 255;
constexpr size_t kStoreNameBuffer = 256;
constexpr size_t kIpListEntryBytes = 255;

using GetFilterIndexFn = int (*)(const char*, char*, int16_t*);
using IsFilterExistFn = int (*)(const char*, char*);

// Bytes of the character that begins at `at` in the ANSI code page.
size_t CharacterBytes(const std::string& text, size_t at) {
  // Without the cast a signed char 0xE3 would be negative, fail every comparison and count as one
  // byte.
  const auto byte = static_cast<unsigned char>(text[at]);
  if (plat::AnsiCodePage() == plat::kCpUtf8) {
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
  }
  return plat::IsLeadByte(byte) ? 2 : 1;
}

// Splits the first `count` items off a text the store returned (items followed by ", ").
std::vector<std::u16string> TakeLeadingItems(std::string* text, int32_t count) {
  std::vector<std::u16string> items;
  size_t from = 0;
  while (count-- > 0 && from < text->size()) {
    const size_t comma = text->find(',', from);
    // An item with no comma behind it is not taken and stays in `text`.
    if (comma == std::string::npos) break;
    std::string item = text->substr(from, comma - from);
    const size_t first = item.find_first_not_of(' ');
    // A blank item uses up one of `count` but is not returned.
    if (first != std::string::npos) items.push_back(winkit::Widen(item.substr(first)));
    from = comma + 1;
    while (from < text->size() && (*text)[from] == ' ') ++from;
  }
  text->erase(0, from);
  return items;
}

}  // namespace

// Cuts between characters, never inside one: of three two-byte characters a limit of 3 keeps one,
// and a limit of 4 keeps two.
std::string AnsiPrefix(const std::u16string& text, size_t max_bytes) {
  const std::string ansi = winkit::Narrow(text);
  size_t cut = 0;
  while (cut < ansi.size()) {
    const size_t next = cut + CharacterBytes(ansi, cut);
    if (next > max_bytes) break;
    cut = next;
  }
  // An incomplete last character can put `cut` past the end; substr then returns just what is
  // there.
  return ansi.substr(0, cut);
}

std::u16string GetDefaultFilterName() {
  char name[kDefaultNameBuffer] = {};
  // On failure the caller gets an empty name and no error.
  if (MessageManager_GetMessage(kDefaultFilterMessage, winkit::LanguageId(), sizeof name, name) != 0) {
    name[0] = '\0';
  }
  return winkit::Widen(name);
}

CFilter::CFilter(int language)
    : library_(settings_binding::kSettingsStoreLibrary),
      language_(language != 0 ? language : winkit::LanguageId()) {
  Clear();
}

// `name` and `filter_names` are left alone, so after LoadFilter misses a name, `name` still holds
// the one asked for.
void CFilter::Clear() {
  number = 0;
  kind_on.fill(0);
  case_sensitive = 0;
  and_mode = 0;
  replace = 0;
  address_family = 2;
  header = {};
  block = {};
  ReleaseTexts();
  node_types.clear();
  device_types.clear();
  mac_entries.clear();
  node_address_entries.clear();
  node_names.clear();
  locations.clear();
  contacts.clear();
  ip_list_entries.clear();
}

// `text_table_` holds raw pointers into `texts`, so both are dropped together.
void CFilter::ReleaseTexts() {
  for (auto& text : texts) text.reset();
  text_table_.fill(nullptr);
  ip_list_text_.clear();
}

// True does not prove that the filter exists: a name the store lacks also gives cleared fields and
// number 0. False means that a library or store call failed.
bool CFilter::LoadFilter(const std::u16string& filter_name) {
  if (filter_name == GetDefaultFilterName()) {
    Clear();
    return true;
  }
  name = filter_name;
  auto lookup = library_.Get<GetFilterIndexFn>("Get_FilterIndex");
  if (lookup == nullptr) return false;
  char found = 0;
  int16_t found_number = 0;
  if (lookup(AnsiPrefix(filter_name, kLookupNameBytes).c_str(), &found, &found_number) < 0) return false;
  if (found == 0) {
    Clear();
    return true;
  }
  number = found_number;
  if (!ReadConditionTexts(found_number)) return false;
  // Bit k of the mask switches kind k, so mask 5 turns on kinds 0 and 2. FillListsFromTexts
  // depends on these flags and must come after this loop.
  for (int kind = 0; kind < kFilterKinds; ++kind) kind_on[kind] = (block.kindMask >> kind) & 1u;
  // The store keeps the opposite sense of this flag and of and_mode. BuildFilterRecord inverts
  // both again, so a load and a store give the same values back.
  case_sensitive = header.ignoreCase == 0 ? 1 : 0;
  and_mode = block.combineMode == 0 ? 1 : 0;
  address_family = 2;
  FillListsFromTexts();
  return true;
}

bool CFilter::ReadConditionTexts(int16_t filter_number) {
  FilterListBinding binding;
  if (binding.GetLibraryHandle() == nullptr) return false;
  int32_t ip_list_count = 0;
  binding.GetFilterHeader(filter_number, &header, &ip_list_count, &block);
  for (int kind = 0; kind < kFilterKinds; ++kind) {
    // Reset first, so that a kind of size 0 does not keep the text of the filter loaded before.
    texts[kind].reset();
    int32_t size = 0;
    if (binding.GetFilterConditionSize(filter_number, language_, kFilterKindKeys[kind], &size) < 0) {
      // One failing kind drops the texts already read, so no partly read filter remains.
      ReleaseTexts();
      return false;
    }
    if (size <= 0) continue;
    std::string buffer(static_cast<size_t>(size), '\0');
    if (binding.GetFilterCondition(filter_number, language_, kFilterKindKeys[kind], size, buffer.data()) < 0) {
      ReleaseTexts();
      return false;
    }
    // `size` is only the buffer's length; cutting at the first NUL makes the string's length that
    // of its text.
    buffer.resize(std::strlen(buffer.c_str()));
    texts[kind] = std::move(buffer);
  }
  // The store puts the filter's IP-list entries at the head of the node-address text; they
  // become the IP list again, so that the next store keeps them.
  ip_list_entries.clear();
  if (texts[kKindNodeAddress].has_value()) {
    // This also removes the entries from the text. Left there, they would be parsed as
    // node-address conditions too.
    ip_list_entries = TakeLeadingItems(&*texts[kKindNodeAddress], ip_list_count);
  }
  return true;
}

// All lists are emptied first, so a kind that is switched off ends with an empty list even if the
// store returned a text for it.
void CFilter::FillListsFromTexts() {
  mac_entries.clear();
  node_address_entries.clear();
  node_names.clear();
  node_types.clear();
  device_types.clear();
  locations.clear();
  contacts.clear();
  auto text = [this](int kind) { return texts[kind].value_or(std::string()); };
  if (kind_on[kKindMac]) {
    std::string display;
    ParseMacConditions(&mac_entries, text(kKindMac), &display);
    // The slot now holds the display form: "0080771234ab, " becomes "00:80:77:12:34:ab,".
    texts[kKindMac] = display;
  }
  if (kind_on[kKindNodeAddress]) ParseAddressConditions(&node_address_entries, text(kKindNodeAddress));
  if (kind_on[kKindNodeName]) ParseTextConditions(&node_names, text(kKindNodeName));
  if (kind_on[kKindNodeType]) ParseTextConditions(&node_types, text(kKindNodeType));
  if (kind_on[kKindDeviceType]) ParseTextConditions(&device_types, text(kKindDeviceType));
  if (kind_on[kKindLocation]) ParseTextConditions(&locations, text(kKindLocation));
  if (kind_on[kKindContact]) ParseTextConditions(&contacts, text(kKindContact));
}

// The record borrows `ip_list_text_` and `text_table_`. Use it before this object is changed,
// cleared or destroyed.
bool CFilter::BuildFilterRecord(FilterData2Record* record,
                                const std::vector<std::u16string>& ip_list) {
  *record = FilterData2Record{};
  record->edit = static_cast<char>(replace != 0 ? 1 : 0);
  record->number = static_cast<uint16_t>(number);
  for (int kind = 0; kind < kFilterKinds; ++kind) {
    if (kind_on[kind]) record->kindMask |= 1u << kind;
  }
  const std::string ansi_name = AnsiPrefix(name, kFilterNameBytes);
  // No terminator is copied; the bytes behind the name are zeros from the fresh record.
  std::memcpy(record->name, ansi_name.data(), ansi_name.size());
  // The filter password is carried over unchanged: the store keeps its digest while the
  // changed flag is 0.
  record->passwordFlag = static_cast<uint8_t>(header.passwordFlag != 0 ? 1 : 0);
  record->newPasswordFlag = 0;
  // Stops the build if the digest outgrows its field, which the copy below would overrun.
  static_assert(sizeof header.passwordDigest <= sizeof record->password);
  std::memcpy(record->password, header.passwordDigest, sizeof header.passwordDigest);
  record->addressKind = 0;
  record->combineMode = static_cast<uint8_t>(and_mode == 0 ? 1 : 0);
  record->ignoreCase = static_cast<uint8_t>(case_sensitive == 0 ? 1 : 0);

  ip_list_text_.clear();
  for (const std::u16string& entry : ip_list) {
    ip_list_text_ += AnsiPrefix(entry, kIpListEntryBytes) + "\n";
  }
  // Taken after the loop because appending can move the string's buffer.
  record->addresses = ip_list.empty() ? nullptr : ip_list_text_.c_str();

  // The lists are formatted whatever `kind_on` says; the on/off state travels in kindMask.
  for (auto& slot : texts) slot.reset();
  texts[kKindMac] = FormatMacConditions(mac_entries);
  texts[kKindNodeAddress] = FormatAddressConditions(node_address_entries);
  texts[kKindNodeName] = FormatTextConditions(node_names);
  texts[kKindNodeType] = FormatTextConditions(node_types);
  texts[kKindDeviceType] = FormatTextConditions(device_types);
  texts[kKindLocation] = FormatTextConditions(locations);
  texts[kKindContact] = FormatTextConditions(contacts);
  // Pointers are collected after the last slot is assigned, since assigning a slot can move its
  // characters. Slots without a text become null.
  for (int slot = 0; slot < kConditionSlots; ++slot) {
    text_table_[slot] = texts[slot].has_value() ? texts[slot]->c_str() : nullptr;
  }
  record->conditions = text_table_.data();
  return true;
}

// Lists filter 0 first and the others sorted by code unit, without duplicates. On failure `names`
// is untouched, but `filter_names` may already have been cleared.
bool CFilter::LoadFilterList(std::vector<std::u16string>* names) {
  auto fail = [] {
    winkit::ShowCatalogMessage(kListingFailedMessage, winkit::MB_OK);
    return false;
  };
  FilterListBinding binding;
  if (binding.GetLibraryHandle() == nullptr) return fail();
  int32_t count = 0;
  if (binding.GetNumOfFilters(&count) < 0) return fail();
  filter_names.clear();
  int32_t found = 0;
  char buffer[kStoreNameBuffer] = {};
  if (binding.GetFilterName(0, language_, &found, buffer) < 0) return fail();
  filter_names.push_back(winkit::Widen(buffer));

  // Stored filters need not have contiguous numbers; a number without a filter gives an
  // empty name. The walk ends at the highest filter number, whatever count the store gave.
  std::set<std::u16string> stored;
  int32_t received = 0;
  // `count` includes filter 0, already read above. With count 3 and filters stored as 1 and 5, the
  // walk stops after number 5 with two names received.
  for (int filter = 1; received < count - 1 && filter <= kHighestFilterNumber; ++filter) {
    // Clearing keeps the previous name from being taken for this number's if the call writes
    // nothing.
    std::memset(buffer, 0, sizeof buffer);
    found = 0;
    if (binding.GetFilterName(filter, language_, &found, buffer) < 0) return fail();
    if (buffer[0] == '\0') continue;
    ++received;
    stored.insert(winkit::Widen(buffer));
  }
  filter_names.insert(filter_names.end(), stored.begin(), stored.end());
  if (names != nullptr) *names = filter_names;
  return true;
}

// Also sets `name`. The answer -1 covers both an unknown name and a failed call.
int16_t CFilter::GetFilterIndex(const std::u16string& filter_name) {
  name = filter_name;
  if (filter_name == GetDefaultFilterName()) return 0;
  auto lookup = library_.Get<GetFilterIndexFn>("Get_FilterIndex");
  if (lookup == nullptr) return -1;
  char found = 0;
  int16_t found_number = 0;
  if (lookup(AnsiPrefix(filter_name, kLookupNameBytes).c_str(), &found, &found_number) < 0 || found == 0) {
    return -1;
  }
  return found_number;
}

// A failed call answers false, like a missing filter. The name is cut to the length
// BuildFilterRecord stores, so a longer one is checked in its stored form.
bool CFilter::IsFilterExist(const std::u16string& filter_name) {
  if (filter_name == GetDefaultFilterName()) return true;
  auto exists = library_.Get<IsFilterExistFn>("Is_FilterExist");
  if (exists == nullptr) return false;
  char found = 0;
  if (exists(AnsiPrefix(filter_name, kFilterNameBytes).c_str(), &found) < 0) return false;
  return found != 0;
}

}  // namespace fleetdesk
