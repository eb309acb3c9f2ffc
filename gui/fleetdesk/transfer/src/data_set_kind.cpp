/*
 * Holds the fixed facts about the eleven data set kinds in one table and answers lookups from it.
 * A kind is simply the row index, so the order of the rows is part of the meaning. The file name
 * and path functions check the kind and return an empty text outside the range.
 */
#include "fleetdesk/transfer/data_set_kind.h"

#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

constexpr DataSetKindInfo kKinds[kDataSetKindCount] = {
    {"/tavrino/address_book/dials?", "&name=standard&type=speed", "AddressSpeed.xml",
     "bdi:GeneralBook", "Speed", "Speed", nullptr},
    {"/tavrino/address_book/groups?", "&name=standard", "AddressGroups.xml", "bdi:GroupBook",
     nullptr, "Group", nullptr},
    {"/tavrino/shortcut?", "", "ShortCut.xml", "bdi:Shortcut", nullptr, nullptr, "Shortcuts"},
    {"/tavrino/scanprofile?", "", "ScanProfile.xml", "bdi:ScanProfile", nullptr, nullptr,
     "ScanProfiles"},
    {"/tavrino/pki/ca_cert?", "", "CACertificate.xml", "bdi:CACertificate", nullptr, nullptr,
     "CACertificates"},
    {"/tavrino/pki/device_cert?", "", "Certificate.xml", "bdi:Certificate", nullptr, nullptr,
     "Certificates"},
    {"/tavrino/address_book/dials?", "&name=standard&type=onetouch", "AddressOneTouch.xml",
     "bdi:GeneralBook", "OneTouch", "OneTouch", nullptr},
    {"/tavrino/pki/public_key?", "", "ServerPublicKey.xml", "bdi:ServerPublicKey", nullptr,
     nullptr, "ServerPublicKey"},
    {"/tavrino/pki/client_key_pair?", "", "ClientKeyPair.xml", "bdi:ClientKeyPair", nullptr,
     nullptr, "ClientKeyPair"},
    {"/tavrino/scanfilename?", "", "ScanFileName.xml", "bdi:ScanFileName", nullptr, nullptr,
     "ScanFileName"},
    {"/tavrino/screen?", "", "Screen.xml", "bdi:Screen", nullptr, nullptr, "Screen"},
};

}  // namespace

bool IsDataSetKind(int kind) { return kind >= 0 && kind < kDataSetKindCount; }

// Does not check the index: callers must have tested the kind with IsDataSetKind first.
const DataSetKindInfo& KindInfo(int kind) { return kKinds[kind]; }

std::string DataSetFileName(int kind) { return IsDataSetKind(kind) ? kKinds[kind].file_name : ""; }

std::u16string DataSetFileName16(int kind) { return winkit::Widen(DataSetFileName(kind)); }

std::string DataSetPath(int kind, const std::string& token) {
  if (!IsDataSetKind(kind)) return {};
  // The token goes between the path and the tail. Kind 0 with token "abc" gives
  // "/tavrino/address_book/dials?abc&name=standard&type=speed"; kind 6 differs only in
  // "type=onetouch".
  return std::string(kKinds[kind].path) + token + kKinds[kind].query_tail;
}

}  // namespace fleetdesk
