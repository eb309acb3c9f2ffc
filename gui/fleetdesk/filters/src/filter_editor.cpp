// The filter editor's opening, its checks on OK and the store.
#include "fleetdesk/filters/filter_editor.h"

#include "common/scoped_library.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "fleetdesk/list_file_checks.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kMissingExportMessage[] = "PRO000000101";
constexpr char kTooManyMessage[] = "MES000020583";
constexpr char kStoreFailedMessage[] = "MES999990201";

using AddFilterData2Fn = int (*)(const FilterData2*, int32_t);
using GetFilterIndexFn = int (*)(const char*, char*, int16_t*);
using DeleteFilterDataFn = int (*)(int32_t);

// Messages of the five text kinds: empty text (also a leading comma), the kind's label, and
// the first id of the too-long pair.
struct TextKindMessages {
  const char* empty;
  const char* label;
  const char* too_long;
};
// Indexed by kind. The first two rows are null because CheckKinds sends the MAC and node address
// kinds to their own checks, which name their messages directly.
constexpr TextKindMessages kTextKindMessages[kFilterKinds] = {
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {"MES000020562", "MES000001002", "MES000020581"},   // node name
    {"MES000020563", "MES000020508", "MES000020584"},   // node type ("Device Type")
    {"MES000020564", "MES000020509", "MES000020584"},   // device type ("Printer Type")
    {"MES000020565", "MES000020510", "MES000020584"},   // location
    {"MES000020566", "MES000020511", "MES000020584"},   // contact
};

// For the five text kinds only: any other kind would fall into the default and yield the contacts.
std::vector<std::u16string>* TextList(CFilter& model, int kind) {
  switch (kind) {
    case kKindNodeName: return &model.node_names;
    case kKindNodeType: return &model.node_types;
    case kKindDeviceType: return &model.device_types;
    case kKindLocation: return &model.locations;
    default: return &model.contacts;
  }
}

// The condition lists that pass the checks, before they go into the model.
struct ParsedConditions {
  // Kept apart from the model so that a kind failing later leaves the model's lists of the checked
  // kinds as they were.
  std::vector<AddressConditionEntry> mac, node_address;
  std::array<std::vector<std::u16string>, kFilterKinds> text_items;
};

// An empty text counts as not blank, so callers that need a text must test for that themselves.
bool IsBlankAtEnds(const std::u16string& text) {
  return !text.empty() && (text.front() == u' ' || text.back() == u' ');
}

// Finds the first rule the name breaks and shows its message. The default filter's name is refused
// like one with blanks at its ends.
bool CheckName(const FilterEditorState& state) {
  const char* message = nullptr;
  if (state.name.empty()) {
    message = "MES000020577";
  } else if (IsBlankAtEnds(state.name) || state.name == GetDefaultFilterName()) {
    message = "MES000020578";
  } else {
    const std::string ansi = plat::FromUtf16(state.name);
    // Converting there and back shows whether the narrow text can hold every character; one that
    // gets lost or replaced makes the two differ.
    if (plat::ToUtf16(ansi) != state.name) {
      // The limit counts bytes, not characters. SettleName looks names up by a prefix of this many
      // bytes, so a longer name could match another filter.
      message = "MES000020578";
    } else if (ansi.size() > kFilterNameBytes) {
      message = "MES000020579";
    }
  }
  if (message == nullptr) return true;
  winkit::ShowCatalogMessage(message, winkit::MB_OK);
  return false;
}

bool CheckMac(const FilterEditorState& state, ParsedConditions* parsed) {
  const std::u16string& text = state.texts[kKindMac];
  if (text.empty()) {
    winkit::ShowCatalogMessage("MES000020560", winkit::MB_OK);
    return false;
  }
  if (!ParseEthernetAddressText(text, &parsed->mac)) return false;
  // A text may parse without giving an entry; it then gets the same message as an empty field.
  if (parsed->mac.empty()) {
    winkit::ShowCatalogMessage("MES000020560", winkit::MB_OK);
    return false;
  }
  if (parsed->mac.size() > kMaxFilterItems) {
    ShowCatalogMessagePair(kTooManyMessage, "MES000020505", winkit::MB_OK);
    return false;
  }
  return true;
}

bool CheckNodeAddress(FilterEditorState* state, ParsedConditions* parsed) {
  // The list file is read before the test for empty input, because addresses from the list are
  // enough without any typed text.
  if (!state->ip_list_file.empty()) {
    if (!CheckIpListFile(winkit::Narrow(state->ip_list_file), true, false)) return false;
    if (!ReadIPListFile(state, true)) return false;
  }
  const std::u16string& text = state->texts[kKindNodeAddress];
  if (state->ip_list_entries.empty() && text.empty()) {
    winkit::ShowCatalogMessage("MES000020561", winkit::MB_OK);
    return false;
  }
  if (!text.empty()) {
    if (!ParseNodeAddressText(text, &parsed->node_address)) return false;
    if (parsed->node_address.empty()) {
      winkit::ShowCatalogMessage("MES000020561", winkit::MB_OK);
      return false;
    }
  }
  // An address both in the text and in the IP list stays only as a node-address item.
  auto& entries = state->ip_list_entries;
  std::erase_if(entries, [&](const std::u16string& entry) {
    for (const AddressConditionEntry& item : parsed->node_address) {
      if (item.display == entry) return true;
    }
    return false;
  });
  // Typed items and list entries share one limit, counted after the duplicates are gone: an
  // address given in both places counts once.
  if (entries.size() + parsed->node_address.size() > kMaxFilterItems) {
    ShowCatalogMessagePair(kTooManyMessage, "MES000020506", winkit::MB_OK);
    return false;
  }
  return true;
}

bool CheckTextKind(const FilterEditorState& state, int kind, ParsedConditions* parsed) {
  const TextKindMessages& messages = kTextKindMessages[kind];
  const std::u16string& text = state.texts[kind];
  if (text.empty()) {
    winkit::ShowCatalogMessage(messages.empty, winkit::MB_OK);
    return false;
  }
  // The items go to the parsed set, not to the model. A leading comma is reported like an empty
  // field, and a result without its own case gets the too-long message.
  switch (ParseTextCondition(text, &parsed->text_items[kind], state.case_sensitive != 0)) {
    case kTextParsed:
      return true;
    case kTooManyItems:
      ShowCatalogMessagePair(kTooManyMessage, messages.label, winkit::MB_OK);
      return false;
    case kLeadingComma:
      winkit::ShowCatalogMessage(messages.empty, winkit::MB_OK);
      return false;
    default:
      ShowCatalogMessagePair(messages.too_long, messages.label, winkit::MB_OK);
      return false;
  }
}

// The kinds in order: a checked kind is parsed, an unchecked one is cleared in the model at
// once.
bool CheckKinds(FilterEditorState* state, ParsedConditions* parsed) {
  CFilter& model = *state->model;
  for (int kind = 0; kind < kFilterKinds; ++kind) {
    if (state->checked[kind] == 0) {
      model.kind_on[kind] = 0;
      if (kind == kKindMac) model.mac_entries.clear();
      else if (kind == kKindNodeAddress) model.node_address_entries.clear();
      else TextList(model, kind)->clear();
      continue;
    }
    const bool passed = kind == kKindMac           ? CheckMac(*state, parsed)
                        : kind == kKindNodeAddress ? CheckNodeAddress(state, parsed)
                                                   : CheckTextKind(*state, kind, parsed);
    // The first failing kind ends the pass, so the user sees the messages of one kind at a time.
    // Kinds before it already have their kind_on flag set in the model, and unchecked ones their
    // lists cleared.
    if (!passed) return false;
    model.kind_on[kind] = 1;
  }
  return true;
}

// A new name: taking over another filter's name asks first; the edited filter then goes
// only after the conditions were stored under the other one's number.
bool SettleName(FilterEditorState* state) {
  CFilter& model = *state->model;
  // An unchanged name keeps the number and the replace flag that the model already has.
  if (state->name == model.name) return true;
  if (model.IsFilterExist(state->name)) {
    if (winkit::ShowCatalogMessage("MES000020580", winkit::MB_YESNO | winkit::MB_ICONQUESTION) != winkit::IDYES) {
      return false;
    }
    ScopedLibrary store(settings_binding::kSettingsStoreLibrary);
    auto lookup = store.Get<GetFilterIndexFn>("Get_FilterIndex");
    auto remove = store.Get<DeleteFilterDataFn>("Delete_FilterData");
    // Deleting is needed only when an existing filter gives up its own number, so a missing
    // Delete_FilterData does not stop a new filter.
    if (lookup == nullptr || (state->new_filter == 0 && remove == nullptr)) {
      winkit::ShowCatalogMessage(kMissingExportMessage, winkit::MB_OK);
      return false;
    }
    char found = 0;
    int16_t other = 0;
    // The model's number, flag and name are still untouched here, so a failed lookup leaves them
    // as they were.
    if (lookup(AnsiPrefix(state->name, kFilterNameBytes).c_str(), &found, &other) < 0 || found == 0) {
      return false;
    }
    // Example: filter 3 takes the name of filter 7. Number 3 is noted for deletion, the model gets
    // number 7 with replace set, and StoreFilter removes 3 after the store succeeded. A new filter
    // has no old number, hence -1.
    state->delete_after_store = state->new_filter == 0 ? model.number : int16_t(-1);
    model.number = other;
    model.replace = 1;
  } else if (state->new_filter != 0) {
    // An existing filter that moves to a free name does not come here: it keeps its number and is
    // stored there under the new name.
    model.number = 0;
    model.replace = 0;
  }
  // After a failed store, another OK with the same name takes the early return above and keeps the
  // number and the pending deletion.
  model.name = state->name;
  return true;
}

}  // namespace

// Fills the editor state from a stored filter, or for an empty name from a fresh model. Returns 0
// when ready, 4 for a name with blanks at its ends and 2 when the model has no library; in both
// failures the state is left unchanged.
int PrepareFilterEditor(FilterEditorState* state, const std::u16string& name) {
  if (IsBlankAtEnds(name)) return 4;
  auto model = std::make_unique<CFilter>();
  if (!model->HasLibrary()) return 2;
  state->new_filter = name.empty() ? 1 : 0;
  model->replace = state->new_filter == 0 ? 1 : 0;
  if (!name.empty()) model->LoadFilter(name);
  state->model = std::move(model);
  const CFilter& m = *state->model;
  state->ip_list_file.clear();
  state->ip_list_entries = m.ip_list_entries;
  // Any number from 0 up would be deleted by StoreFilter, so -1 stands for nothing to delete.
  state->delete_after_store = -1;
  state->name = m.name;
  for (int kind = 0; kind < kFilterKinds; ++kind) {
    state->texts[kind] = m.texts[kind].has_value() ? winkit::Widen(*m.texts[kind]) : std::u16string();
    state->checked[kind] = m.kind_on[kind];
  }
  state->and_mode = m.and_mode;
  state->case_sensitive = m.case_sensitive;
  return 0;
}

// Runs the checks from the name to the conditions and moves the parsed lists into the model only
// at the end. The name is settled last because that may ask the user about taking over another
// filter, which makes sense only once the conditions are valid. StoreFilter needs this to have
// succeeded, as it builds its record from the model.
bool ValidateConditions(FilterEditorState* state) {
  if (!state->model || !CheckName(*state)) return false;
  ParsedConditions parsed;
  if (!CheckKinds(state, &parsed)) return false;
  // At least one kind has to be checked for a filter to be stored.
  bool any_checked = false;
  for (int32_t checked : state->checked) any_checked = any_checked || checked != 0;
  if (!any_checked) return false;
  if (!SettleName(state)) return false;

  CFilter& model = *state->model;
  if (state->checked[kKindMac]) model.mac_entries = std::move(parsed.mac);
  if (state->checked[kKindNodeAddress]) model.node_address_entries = std::move(parsed.node_address);
  for (int kind = kKindNodeName; kind < kFilterKinds; ++kind) {
    if (state->checked[kind]) *TextList(model, kind) = std::move(parsed.text_items[kind]);
  }
  // Any nonzero setting becomes 1, so the model holds just 0 or 1.
  model.and_mode = state->and_mode != 0 ? 1 : 0;
  model.case_sensitive = state->case_sensitive != 0 ? 1 : 0;
  return true;
}

bool StoreFilter(FilterEditorState* state) {
  if (!state->model) return false;
  ScopedLibrary store(settings_binding::kSettingsStoreLibrary);
  auto add = store.Get<AddFilterData2Fn>("Add_FilterData2");
  if (add == nullptr) {
    winkit::ShowCatalogMessage(kMissingExportMessage, winkit::MB_OK);
    return false;
  }
  CFilter& model = *state->model;
  FilterData2Record record{};
  model.BuildFilterRecord(&record, state->ip_list_entries);
  const bool stored = add(&record, model.Language()) >= 0;
  // Comes after the add call, which still uses the record, and before the test of its result, so
  // the texts are released on failure too.
  model.ReleaseTexts();
  if (!stored) {
    winkit::ShowCatalogMessage(kStoreFailedMessage, winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  // The old filter goes only now that its conditions are stored under the other number; a failed
  // store thus loses neither. Resetting to -1 keeps a later store from deleting again.
  if (state->delete_after_store >= 0) {
    if (auto remove = store.Get<DeleteFilterDataFn>("Delete_FilterData")) remove(state->delete_after_store);
    state->delete_after_store = -1;
  }
  return stored;
}

}  // namespace fleetdesk
