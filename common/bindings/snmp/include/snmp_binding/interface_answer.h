// An answered request entry or variable binding of the SNMP manager as the shared interface
// MAC reader takes it (common/interface_mac.h).
#pragma once

#include <algorithm>

#include "common/interface_mac.h"
#include "common/snmp_answer.h"
#include "snmp_binding/var_bind_requests.h"
#include "snmpbroker/snmpbroker.h"

inline common::InterfaceAnswer InterfaceValueOf(const OidMessEntry& entry) {
  common::InterfaceAnswer answer;
  answer.kind = common::InterfaceAnswer::Kind::kValue;
  if (entry.type == SNMP_TYPE_OCTET_STRING) {
    answer.bytes = common::AnswerValue(entry);
  } else {
    answer.number = entry.number;
  }
  return answer;
}

inline common::InterfaceAnswer InterfaceValueOf(const snmpreq::SNMPVarBind& record) {
  common::InterfaceAnswer answer;
  answer.kind = common::InterfaceAnswer::Kind::kValue;
  if (record.type == SNMP_TYPE_OCTET_STRING) {
    const int32_t length = std::clamp<int32_t>(record.valueLength, 0, snmpreq::kValueSize);
    answer.bytes.assign(reinterpret_cast<const char*>(record.value), size_t(length));
  } else {
    answer.number = record.integerValue;
  }
  return answer;
}
