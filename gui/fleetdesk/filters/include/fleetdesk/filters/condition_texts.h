// The condition texts of a stored filter and the entries of its MAC and node-address lists.
//
// What the model hands to the store holds each item followed by "," ('alpha,beta,'); what
// the store hands back holds each followed by ", ". An empty list gives no text at all
// (nullopt), which the store reads as "no items".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fleetdesk {

// One entry of the MAC or the node-address list.
struct AddressConditionEntry {
  std::u16string end;      // end of a node-address range; empty otherwise
  std::u16string start;    // the address, range start, pattern or MAC as typed
  std::u16string display;  // the text shown in the page's list box
  bool operator==(const AddressConditionEntry&) const = default;
};

// ---- texts the store returns (items followed by ", ") into lists ----

// Items trimmed of blanks; a rest that begins with a comma ends the list.
void ParseTextConditions(std::vector<std::u16string>* list, const std::string& text);
// Node-address items as the editor's parser makes them (address, "a-b" range, "a-" or a
// pattern), so that a loaded filter stored again keeps its items.
void ParseAddressConditions(std::vector<AddressConditionEntry>* entries, const std::string& text);
// MAC items (stored form) as entries of their display form; display_text gets the display
// forms each followed by ",".
void ParseMacConditions(std::vector<AddressConditionEntry>* entries, const std::string& text,
                        std::string* display_text);

// ---- lists into texts for the store (items followed by ",") ----

// Entries trimmed of blanks, empty ones dropped; nullopt for an empty list.
std::optional<std::string> FormatTextConditions(const std::vector<std::u16string>& list);
// "start-end," or "start,"; each address at most 127 ANSI bytes.
std::optional<std::string> FormatAddressConditions(const std::vector<AddressConditionEntry>& entries);
// The start texts lower-cased in their stored form (NormalizeMacPattern); an entry that
// fails the check is left out (the editor checked every entry before).
std::optional<std::string> FormatMacConditions(const std::vector<AddressConditionEntry>& entries);

// ---- MAC items ----

// Checks one MAC address or pattern ("00:80:77:12:34:ab", "00:80:*", "0080771234ab") and,
// with write_back, replaces it by its stored form without colons ("0080771234ab", "0080*").
// A colon that opens an empty group stands for "00". Without "*" the stored form must be
// exactly 12 characters; a text of more than 17 characters or a group of more than two
// characters fails.
bool NormalizeMacPattern(std::u16string* text, bool write_back);
// The display form of a stored MAC item: colons after every two characters
// ("0080771234ab" gives "00:80:77:12:34:ab", "0080*" gives "00:80:*").
std::u16string MacDisplayForm(const std::u16string& stored);

}  // namespace fleetdesk
