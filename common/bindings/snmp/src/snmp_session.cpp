// The order of calls for one session, shared by every user of the binding.
#include "snmp_binding/snmp_session.h"

#include <algorithm>

// An earlier session is closed first, even when the new arguments are then refused.
int SnmpSession::Open(uint16_t access, int operation, const char* address, int request_number,
                      int family) {
  Close();
  const SnmpManagerBinding& b = binding_;
  if (b.Init2 == nullptr || address == nullptr) return -1;
  if (access != kSnmpAccessCommunity && access != kSnmpAccessV3) return -1;
  int32_t session = 0;
  if (b.Init2(b.WriteCommunity(), b.ReadCommunity(), operation, family, request_number,
              &session) == 0 ||
      session == 0)
    return -1;
  // Stored before authentication, so that Close can quit the session if ApplyV3Auth fails.
  session_ = session;
  v3_ = access == kSnmpAccessV3;
  if (v3_) {
    if (b.ApplyV3Auth(session) != 0) {
      Close();
      return -1;
    }
    b.SetAddress(address, session);
    b.SetSNMPVersionMG(3, session);
  } else {
    b.SetAddress(address, session);
    b.SetWaitTime(b.NetworkWaitSeconds(), 0, session);
  }
  return 0;
}

// Answer indexes start at 0 in each block, matching the shifted entries pointer that Request
// passes.
int SnmpSession::RunBlock(OidMessEntry* entries, int count, int* answered) {
  const SnmpManagerBinding& b = binding_;
  int loaded;
  if (v3_) {
    b.SetOidMessMG(entries, count, session_);
    loaded = NormalizeLoadResult(b.LoadMG(session_), true);
  } else {
    b.SetOidMess(entries, count, session_);
    loaded = NormalizeLoadResult(b.LoadRequest(session_), false);
  }
  if (loaded == 0) {
    for (int i = 0; i < count; ++i) {
      OidMessEntry answer{};
      // The community form reports a filled entry with 0, the SNMPv3 form with non-zero.
      const bool filled = v3_ ? b.GetValueExMG(i, &answer, session_) != 0
                              : b.GetValueEx(i, &answer, session_) == 0;
      if (!filled) continue;
      // Overwrites the whole entry, OID included; an entry without an answer keeps its request
      // contents and is not counted.
      entries[i] = answer;
      if (answered != nullptr) ++*answered;
    }
  }
  // Runs after a failed load as well, since the session stays open and may be used again.
  if (!v3_) b.OidMessClear(session_);
  return loaded;
}

// Returns -2 without a session or entries. With a block size of 25, 60 entries go as 25, 25 and
// 10.
int SnmpSession::Request(OidMessEntry* entries, int count, int* answered) {
  if (answered != nullptr) *answered = 0;
  if (session_ == 0 || entries == nullptr || count <= 0) return -2;
  const int block = binding_.BlockSize();   // at least 1: every pass moves on
  for (int done = 0; done < count; done += block) {
    const int loaded = RunBlock(entries + done, std::min(block, count - done), answered);
    if (loaded != 0) return loaded;
  }
  return 0;
}

// Zeroing the handle makes a second call, such as the destructor's, do nothing.
void SnmpSession::Close() {
  if (session_ != 0 && binding_.Quit != nullptr) binding_.Quit(session_);
  session_ = 0;
  v3_ = false;
}
