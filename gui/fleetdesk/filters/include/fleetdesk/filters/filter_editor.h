// The filter condition editor's state and its logic without a window: the condition texts
// the administrator types, their parsers, the IP list file, the checks on OK and the store.
// The editor dialog (dialog 200) puts its controls over FilterEditorState and calls these
// functions; tests drive them directly.
//
// On OK the dialog calls ValidateConditions (false keeps it open: the message was shown),
// then StoreFilter, then closes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/filters/condition_texts.h"
#include "fleetdesk/filters/filter_model.h"

namespace fleetdesk {

inline constexpr size_t kMaxFilterItems = 1000;
// Sum over a text kind's items of (characters + 2).
inline constexpr size_t kMaxTextConditionCharacters = 25000;

// Answers of ParseTextCondition.
enum TextConditionResult : int {
  kTextParsed = 0,
  kTooManyItems = 1,
  kLeadingComma = 2,
  kTooManyCharacters = 3,
};

// The editor's fields. The seven per-kind arrays are indexed by FilterKind (MAC, node
// address, node name, node type, device type, location, contact).
struct FilterEditorState {
  int32_t new_filter = 0;                          // 1: the editor makes a new filter
  std::unique_ptr<CFilter> model;
  std::array<std::vector<std::u16string>, kFilterKinds> current_values;  // the pages' offers
  std::array<int32_t, kFilterKinds> checked{};     // check boxes 2020..2027
  int32_t and_mode = 0;                            // "AND" (2007) chosen
  int32_t case_sensitive = 0;                      // "Enable" (2012) chosen
  std::u16string name;                             // 2003, at most 30 characters
  std::array<std::u16string, kFilterKinds> texts;  // the condition edits
  std::u16string ip_list_file;                     // 2062
  std::vector<std::u16string> ip_list_entries;     // what the IP list file gave
  // The filter being edited, when OK renamed it over another one: it is deleted once the
  // edited conditions are stored (StoreFilter); -1 when nothing is to be deleted.
  int16_t delete_after_store = -1;
};

// ---- condition texts (MAC and node-address texts ignore blanks, CR and LF) ----

// Appends the MAC items of the text (lower-case "00:80:77:12:34:ab" or a pattern with "*"
// and "?") to the entries, once each. false after a message ("MES000020575", alone for a
// leading comma, else with the item).
bool ParseEthernetAddressText(const std::u16string& text, std::vector<AddressConditionEntry>* entries);
// Appends the node-address items (an address, "a-b" with a not above b, "a-", or a pattern
// with "*" or "?") to the entries, once each; addresses are rewritten as "%d.%d.%d.%d".
// false after a message ("MES000020576", alone for a leading comma, else with the item).
bool ParseNodeAddressText(const std::u16string& text, std::vector<AddressConditionEntry>* entries);
// Checks one node-address item holding "*": digits, ".", "*" and "?" only; the numbers
// before and between the stars at most 255; a star in a part followed by "." only in the
// first four parts.
bool IsValidWildcardAddress(const std::u16string& text);
// Appends the items of a text kind to the list (duplicates skipped as the case setting
// says, each item cut to 255 ANSI bytes). No message; a TextConditionResult.
int ParseTextCondition(const std::u16string& text, std::vector<std::u16string>* list, bool case_sensitive);

// ---- the editor ----

// Opens the editor's state for the named filter (empty: a new one): creates the model,
// settles the replace flag, loads the stored filter and fills the fields from it, including
// the stored IP-list entries. 0, 2 when the store is missing, 4 when the name begins or ends
// with a blank.
int PrepareFilterEditor(FilterEditorState* state, const std::u16string& name);

// Reads the IP list file named in the state (a relative name from the documents folder):
// one entry per line from the line's first item, duplicates (ignoring case) dropped. With
// clear_name the name is emptied after a successful read. On any failure the entries are
// empty and the answer false (a wrong line: the parser's message; more than 1000 entries:
// "MES000020583"; a file that cannot be opened or read: no message here).
bool ReadIPListFile(FilterEditorState* state, bool clear_name);

// The checks on OK, in order: the name, the seven kinds, at least one kind checked, a name
// change (asking "MES000020580" before taking over another filter's name). true moves
// everything into the model; false after at most one message (none when no kind is checked).
bool ValidateConditions(FilterEditorState* state);

// Builds the record from the model and the IP list entries and stores it with
// Add_FilterData2; after a successful store deletes the filter a rename left behind.
// false when the store is missing ("PRO000000101", the dialog stays open) or refused it.
bool StoreFilter(FilterEditorState* state);

}  // namespace fleetdesk
