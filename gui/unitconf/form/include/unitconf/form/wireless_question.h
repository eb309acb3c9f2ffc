// Whether the settings form view asks before showing the wireless tab: the device is asked
// for its two wireless-interface objects; the answer is yes when the second one is 1.
#pragma once

namespace unitconf {

struct DocumentFields;

// The wireless objects the question reads.
inline constexpr char kWirelessInterfaceOid[] = "1.3.6.1.4.1.6947.2.4.3.100.1.12.1.0";
inline constexpr char kWirelessActiveOid[] = "1.3.6.1.4.1.6947.2.4.3.100.1.12.2.0";

// Asks the first open device through the installed SnmpWrapper: up to three passes over its
// access modes (v1 at the IPv4 address, SNMPv3 with the current profile, v1 at the IPX
// address), each try with the installation's network wait. No answer, an error answer or no
// access modes: false.
bool AskWirelessTabSwitch(const DocumentFields& fields);

}  // namespace unitconf
