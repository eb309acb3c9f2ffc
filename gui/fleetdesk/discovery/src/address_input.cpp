/*
 * Reads, edits and writes IPv4 addresses for the address dialogs. InetAddr parses text in the wide
 * inet_addr syntax, while IpAddressFields holds four octet texts and applies typing rules to them.
 * CInputIpAddr joins the two: EditAddress parses the caller's text into preset_, OnInitDialog puts
 * it into the fields, OnOk reads them into address_, and EditAddress writes that back as dotted
 * text. Addresses are in host order throughout, with the first octet in the highest byte.
 */
#include "fleetdesk/discovery/address_input.h"

#include <algorithm>
#include <cstdio>

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// One part of an inet_addr text: its value, or false.
bool ReadPart(std::string_view text, uint64_t* value) {
  if (text.empty()) return false;
  int base = 10;
  size_t i = 0;
  // As in inet_addr, 0x starts a hexadecimal part and any other leading zero an octal one. "010"
  // is therefore 8, "08" is refused, and a lone "0" is octal zero.
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
    if (i == text.size()) return false;
  } else if (text[0] == '0') {
    base = 8;
  }
  uint64_t number = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    if (digit >= base) return false;
    number = number * base + digit;
    // Checked after every digit, so the 64-bit number cannot overflow however long the text is.
    if (number > 0xFFFFFFFFull) return false;
  }
  *value = number;
  return true;
}

}  // namespace

bool InetAddr(std::string_view text, uint32_t* address) {
  // Trailing blanks end the address, as they do for the socket parser.
  const size_t end = text.find_first_of(" \t\r\n");
  if (end != std::string_view::npos) {
    if (text.find_first_not_of(" \t\r\n", end) != std::string_view::npos) return false;
    text = text.substr(0, end);
  }
  uint64_t parts[4] = {};
  size_t count = 0;
  while (true) {
    const size_t dot = text.find('.');
    // The count is tested first, so a fifth part is refused before anything is written past the
    // array.
    if (count == 4 || !ReadPart(text.substr(0, dot), &parts[count])) return false;
    ++count;
    if (dot == std::string_view::npos) break;
    text = text.substr(dot + 1);
  }
  uint64_t value = 0;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return false;
    value |= parts[i] << (8 * (3 - i));
  }
  // With two parts the last may use 24 bits, up to 0xFFFFFF; with four it is limited to 255.
  const uint64_t last_limit = 0xFFFFFFFFull >> (8 * (count - 1));
  if (parts[count - 1] > last_limit) return false;
  value |= parts[count - 1];
  if (value == kAllOnes) return false;
  *address = static_cast<uint32_t>(value);
  return true;
}

std::string DottedText(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF,
                a & 0xFF);
  return text;
}

void IpAddressFields::Set(uint32_t a) {
  for (int i = 0; i < 4; ++i) fields[i] = winkit::Widen(std::to_string((a >> (8 * (3 - i))) & 0xFF));
}

namespace {

constexpr size_t kOctetDigits = 3;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Expects digits only and at most three of them, which the callers ensure; "300" becomes "255".
void LimitOctet(std::u16string& field) {
  unsigned value = 0;
  for (char16_t c : field) value = value * 10 + static_cast<unsigned>(c - u'0');
  if (value > 255) field = u"255";
}

// The parts of a whole address typed or pasted at once: each keeps its last three digits.
bool TakeWholeAddress(std::u16string_view text, std::array<std::u16string, 4>& fields) {
  // Three dots mark a whole address. Parts left empty in it clear their fields.
  if (std::count(text.begin(), text.end(), u'.') != 3) return false;
  std::array<std::u16string, 4> parts;
  size_t part = 0;
  for (char16_t c : text) {
    if (c == u'.') ++part;
    else if (IsDigit(c)) parts[part] += c;
  }
  for (size_t i = 0; i < 4; ++i) {
    std::u16string& digits = parts[i];
    if (digits.size() > kOctetDigits) digits.erase(0, digits.size() - kOctetDigits);
    LimitOctet(digits);
    fields[i] = digits;
  }
  return true;
}

}  // namespace

// Applies the new text of one field and answers the index of the field that gets the focus.
// "192.168" in field 0 fills fields 0 and 1 and answers 2, because a full octet moves on; "1234"
// leaves 123 in field 0 and puts 4 in field 1. An empty text just clears the field.
int IpAddressFields::Edit(int index, std::u16string_view text) {
  if (index < 0 || index > 3) return 0;
  if (TakeWholeAddress(text, fields)) return 3;
  // A dot that replaced the field's selected text, with no digit: ignored, the field keeps
  // what it showed (the dot typed right after a full octet moved on).
  if (std::none_of(text.begin(), text.end(), IsDigit) && text.find(u'.') != std::u16string_view::npos) {
    return index;
  }
  int current = index;
  bool moved_on = false;  // the focus went on to a field that nothing was typed into yet
  fields[static_cast<size_t>(current)].clear();
  for (char16_t c : text) {
    std::u16string* field = &fields[static_cast<size_t>(current)];
    if (c == u'.') {
      // A dot moves on only after a digit, and a second dot in a row is ignored. The next field
      // keeps its old text until a digit arrives.
      if (!field->empty() && !moved_on && current < 3) {
        ++current;
        moved_on = true;
      }
      continue;
    }
    if (!IsDigit(c)) continue;
    if (moved_on) {
      field->clear();
      moved_on = false;
    }
    if (field->size() == kOctetDigits) {
      if (current == 3) continue;  // the last field is full: the digit has nowhere to go
      field = &fields[static_cast<size_t>(++current)];
      field->clear();
    }
    *field += c;
    LimitOctet(*field);
  }
  if (!moved_on && current < 3 && fields[static_cast<size_t>(current)].size() == kOctetDigits) ++current;
  return current;
}

bool IpAddressFields::Empty() const {
  for (const auto& field : fields)
    if (!field.empty()) return false;
  return true;
}

uint32_t IpAddressFields::Read() const {
  uint32_t a = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned octet = 0;
    for (char16_t c : fields[i]) {
      if (c < u'0' || c > u'9') break;
      octet = octet * 10 + (c - u'0');
      if (octet > 255) {
        octet = 255;
        break;
      }
    }
    a |= octet << (8 * (3 - i));
  }
  return a;
}

int CInputIpAddr::EditAddress(std::u16string* text) {
  blank_ = text != nullptr && text->empty();
  preset_ = 0;
  if (text != nullptr && !text->empty() && !InetAddr(winkit::Narrow(*text), &preset_))
    preset_ = kAllOnes;
  const int result = winkit::RunModal(*this);
  if (result != winkit::IDOK) return winkit::IDCANCEL;
  if (text != nullptr) *text = winkit::Widen(DottedText(address_));
  return winkit::IDOK;
}

void CInputIpAddr::OnInitDialog() {
  const bool agent = mode_ == kAgentAddress;
  const winkit::DialogText texts[] = {
      {kIdOk, "MES000161110"},
      {kIdCancel, "MES000161111"},
      {kInputAddressLabel, agent ? "MES000080202" : "MES000051001"},
      {0, agent ? "MES000080201" : "MES000051000"},
  };
  winkit::SetDialogTexts(controls, texts);
  if (blank_) address.Clear();
  else address.Set(preset_);
}

bool CInputIpAddr::OnOk() {
  // Any four octets are taken, 0.0.0.0 included: the pages decide what they accept.
  address_ = address.Read();
  return true;
}

}  // namespace fleetdesk
