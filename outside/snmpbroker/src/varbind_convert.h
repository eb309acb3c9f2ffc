// Conversion between OidMessEntry records and net-snmp's variable bindings.
#pragma once

#include "snmpbroker/snmpbroker.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <string>
#include <vector>

namespace snmpbroker {

// Parses dotted decimal text ("1.3.6.1.2.1.1.1.0", a leading dot allowed); false on any
// other text. Names are not looked up: the system sends numeric OIDs only.
bool ParseOidText(const char* text, size_t maxLength, std::vector<oid>& out);

// Dotted decimal text of an OID.
std::string FormatOid(const oid* name, size_t length);

// Adds one request binding to a PDU: NULL for reads, the entry's value for a SET.
// False when the OID text is not numeric or the value cannot be encoded.
bool AddRequestBinding(netsnmp_pdu* pdu, const OidMessEntry& entry, bool withValue);

// Fills an entry from an answer binding. The number keeps the full length of a long value;
// only the first 256 bytes are copied.
void FillEntryFromBinding(const netsnmp_variable_list* binding, OidMessEntry& entry);

// True when the binding is an SNMPv2 exception (noSuchObject, noSuchInstance, endOfMibView).
bool IsExceptionBinding(const netsnmp_variable_list* binding);

}  // namespace snmpbroker
