// Address texts of the discovery settings and the one-address input dialog CInputIpAddr
// (dialog 155), which the broadcast page (mode 0) and the agent page (mode 1) share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fleetdesk/discovery/control_states.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

// An IPv4 text read the way the standard socket parser (inet_addr) reads it: one to four
// parts separated by dots, each decimal, octal (leading 0) or hexadecimal (0x), the last part
// filling the bytes that remain ("10.1" is 10.0.0.1); trailing blanks end the text. false
// for anything else and for 255.255.255.255, which that parser cannot tell from an error.
// The address has the first octet in the highest byte.
bool InetAddr(std::string_view text, uint32_t* address);
// "%d.%d.%d.%d", first octet from the highest byte.
std::string DottedText(uint32_t address);

// An IP address control: four fields of one octet each; an empty field reads as 0.
struct IpAddressFields {
  std::array<std::u16string, 4> fields;
  void Set(uint32_t address);
  void Clear() { fields = {}; }
  bool Empty() const;
  // The octets as typed (a field above 255 reads as 255, as the control allows no more).
  uint32_t Read() const;
  // Takes `text`, the new text of field `index` after the person typed or pasted into it, as
  // the control takes it: digits fill the field, a fourth digit goes on into the next one, a
  // dot after at least one digit moves to the next field (a dot without a digit before it
  // is ignored and the field keeps its text), other characters are dropped, and a field above 255 becomes 255. A whole
  // address (three dots) fills all four fields, each from the last three digits of its part.
  // Answers the field that has the focus afterwards: the next one after a full field or a
  // dot, else the last one written.
  int Edit(int index, std::u16string_view text);
};

enum AddressInputControl {
  kInputAddress = 1205,
  kInputAddressLabel = 1212,
};

class CInputIpAddr : public winkit::DialogController {
 public:
  enum Mode { kBroadcastAddress = 0, kAgentAddress = 1 };
  explicit CInputIpAddr(Mode mode) : mode_(mode) {}
  std::string Kind() const override { return "address-input"; }

  // Presets the address from the text (null: 0.0.0.0; a text the parser cannot read shows
  // as 255.255.255.255) and shows the dialog. OK writes "%d.%d.%d.%d" into the text (when
  // given) and answers 1; Cancel answers 2.
  int EditAddress(std::u16string* text);

  void OnInitDialog() override;
  bool OnOk() override;

  Mode GetMode() const { return mode_; }
  uint32_t Address() const { return address_; }

  ControlStates controls;
  IpAddressFields address;   // control 1205

 private:
  Mode mode_;
  uint32_t address_ = 0;
  uint32_t preset_ = 0;
  bool blank_ = false;
};

}  // namespace fleetdesk
