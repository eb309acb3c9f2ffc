// The interface MAC that every identity check reads: interface 1's hardware address, or
// interface 2's behind a software loopback interface 1.
#include "common/interface_mac.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using common::InterfaceAnswer;
using common::MacRead;
using Kind = InterfaceAnswer::Kind;

// The explicit length is needed because the fourth byte is zero: without it the string would end
// after three bytes.
const std::string kMac("\x02\x1c\xe0\x00\x09\xdc", 6);

InterfaceAnswer Octets(const std::string& bytes) { return {Kind::kValue, bytes, 0}; }
InterfaceAnswer Number(int64_t n) { return {Kind::kValue, "", n}; }
InterfaceAnswer ErrorReply() { return {Kind::kErrorReply, "", 0}; }
// Relies on a default-constructed answer meaning that the device did not reply, which differs from
// an error reply.
InterfaceAnswer Silent() { return {}; }

// One simulated device, the expected outcome, and the exact sequence of objects that may be
// requested from it.
struct Case {
  const char* name;
  std::map<std::string, InterfaceAnswer> device;  // an object missing from the map: no answer
  MacRead read;
  std::vector<std::string> asked;
};

TEST(InterfaceMacTest, FirstInterfaceOrTheOneBehindTheLoopback) {
  const std::string mac1 = common::kFirstInterfaceMacOid, type1 = common::kFirstInterfaceTypeOid,
                    mac2 = common::kSecondInterfaceMacOid;
  // Interface 2 is asked just when interface 1 has no usable address and its type is 24, software
  // loopback; type 6, Ethernet, ends the search with kNoMac. An error reply to the address request
  // still leads on to the type request, but silence at any step ends the read with kNoAnswer.
  const Case cases[] = {
      {"interface 1 has the MAC", {{mac1, Octets(kMac)}}, MacRead::kFound, {mac1}},
      {"loopback first, empty address",
       {{mac1, Octets("")}, {type1, Number(24)}, {mac2, Octets(kMac)}}, MacRead::kFound, {mac1, type1, mac2}},
      {"loopback first, no address object",
       {{mac1, ErrorReply()}, {type1, Number(24)}, {mac2, Octets(kMac)}}, MacRead::kFound, {mac1, type1, mac2}},
      {"a zero address is none", {{mac1, Octets(std::string(6, '\0'))}, {type1, Number(24)}, {mac2, Octets(kMac)}},
       MacRead::kFound, {mac1, type1, mac2}},
      {"Ethernet without a usable address", {{mac1, Octets("\x01\x02")}, {type1, Number(6)}, {mac2, Octets(kMac)}},
       MacRead::kNoMac, {mac1, type1}},
      {"loopback only", {{mac1, Octets("")}, {type1, Number(24)}, {mac2, ErrorReply()}}, MacRead::kNoMac,
       {mac1, type1, mac2}},
      {"no type object", {{mac1, Octets("")}, {type1, ErrorReply()}}, MacRead::kNoMac, {mac1, type1}},
      {"silent device", {}, MacRead::kNoAnswer, {mac1}},
      {"silent after the first answer", {{mac1, Octets("")}}, MacRead::kNoAnswer, {mac1, type1}},
      {"silent at interface 2", {{mac1, Octets("")}, {type1, Number(24)}}, MacRead::kNoAnswer, {mac1, type1, mac2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    // Records the request before looking up the answer, so requests that get no reply are in the
    // list too.
    auto get = [&](const char* oid) {
      asked.push_back(oid);
      auto found = c.device.find(oid);
      return found == c.device.end() ? Silent() : found->second;
    };
    uint8_t mac[6] = {};
    EXPECT_EQ(common::ReadInterfaceMac(get, mac), c.read);
    // Compares order and number, so a needless extra request fails the case even when the MAC is
    // right.
    EXPECT_EQ(asked, c.asked);
    if (c.read == MacRead::kFound) {
      // The address is checked on success alone; its text form is twelve lowercase hex digits
      // without separators.
      EXPECT_EQ(common::MacDigits(mac), "021ce00009dc");
    }
  }
}

}  // namespace
