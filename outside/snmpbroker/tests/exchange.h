// One request through the broker in the order the callers use: open, address, wait, version
// and SNMPv3 settings, entries, load, read back, quit.
#pragma once

#include "broker_binding.h"
#include "fleet_layout.h"

#include <vector>

// Carries out one complete SNMP request and returns its result code with the entries that could be
// read back. Exchange opens a session, configures it, loads and closes it again within the call,
// so consecutive calls share no session state. Entries that cannot be read are left out, so
// answers[i] belongs to entry i only when the sizes match.
struct Outcome {
    int result = 0;
    std::vector<OidMessEntry> answers;  // the entries that could be read back
};

inline Outcome Exchange(BrokerBinding& broker, const std::string& address, int operation, int version,
                        std::vector<OidMessEntry> entries, const SnmpV3Settings* v3 = nullptr, int wait = 2) {
    Outcome outcome;
    int32_t session = 0;
    broker.Init2(fleet::kWriteCommunity, fleet::kReadCommunity, operation, SNMP_FAMILY_IPV4, 200, &session);
    if (session == 0) {
        // Kept far from the broker's own codes, so a session that never opened is not taken for a
        // time-out (-1).
        outcome.result = -1000;
        return outcome;
    }
    broker.SetAddress(address.c_str(), session);
    broker.SetWaitTime(wait, 0, session);
    if (version == 3) {
        broker.SetSNMPVersionMG(3, session);
        if (v3 != nullptr) broker.SetSNMPAuthMG(v3, session);
        broker.SetOidMessMG(entries.data(), static_cast<int>(entries.size()), session);
        outcome.result = broker.LoadMG(session);
        for (size_t i = 0; i < entries.size(); ++i) {
            OidMessEntry answer;
            // The MG call reports success as nonzero, whereas GetValueEx in the other branch
            // reports it as 0; the two tests must not be made alike.
            if (broker.GetValueExMG(static_cast<int>(i), &answer, session) != 0) outcome.answers.push_back(answer);
        }
    } else {
        // A new session speaks SNMPv1 unless told otherwise, so version 1 needs no call.
        if (version == 2) broker.SetSNMPVersionMG(2, session);
        broker.SetOidMess(entries.data(), static_cast<int>(entries.size()), session);
        outcome.result = broker.Load(session);
        for (size_t i = 0; i < entries.size(); ++i) {
            OidMessEntry answer;
            if (broker.GetValueEx(static_cast<int>(i), &answer, session) == 0) outcome.answers.push_back(answer);
        }
        broker.OidMessClear(session);
    }
    broker.Quit(session);
    return outcome;
}
