// The firmware update service client: the XML request for one firmware pair of a device,
// posted over HTTPS (or plain HTTP with "AutoFirmLoadHTTP") on libcurl, and the analysis
// of the service's XML answer into a FirmwareFileInfo. CAutoFirmLoad::SendXML is the
// member that ties them together (service_client.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"

namespace fleetdesk::autofirm {

inline constexpr char kHttpsServicePath[] = "/vxo_dq5_update_nt_ssl/ifax2.asmx/fileUpdate";
inline constexpr char kHttpServicePath[] = "/VXO_dq5_update_nt/ifax2.asmx/fileUpdate";
// Product key values naming the service's hosts (host or host:port).
inline constexpr char kHttpsHostValue[] = "AutoFirmLoad SSL Server";
inline constexpr char kHttpHostValue[] = "AutoFirmLoad Server";
inline constexpr char kDefaultServiceHost[] = "firmupdate.quenmar.net";
// Product key DWORD: 1 lets a firmware file come over plain HTTP. Without it only HTTPS
// addresses are downloaded (the peer checked by httpkit); an http:// path of an answer is
// refused and the trace says so.
inline constexpr char kPlainDownloadValue[] = "AutoFirmLoad Plain Download";
// An answer longer than this cannot be read (status -202): real answers are a few hundred
// bytes.
inline constexpr size_t kMaxAnswerBytes = 64 * 1024;
// Log numbers of the two kinds of request.
inline constexpr int kLogQuery = 2;
inline constexpr int kLogUpdated = 0;

using FirmwarePair = std::pair<std::string, std::string>;   // (firmware id, version)

// The whole service address for the context's scheme, from the product key's host.
std::string ServiceAddress(bool plain_http);

// The request text: no declaration, no whitespace between elements, values escaped.
std::string BuildServiceRequest(const AutoFirmDeviceInfo& device, const FirmwarePair& requested,
                                int inspect, int log_number, bool answer_wanted);

// A text with the five characters XML reserves written as entities.
std::string EscapeXmlText(const std::string& text);

// What a PATH of an answer is as a download address: one http:// or https:// address with a
// host and no blank or control character, or nothing usable.
enum class DownloadAddressKind { kUnusable, kChecked, kPlain };
DownloadAddressKind KindOfDownloadAddress(const std::string& path);
// True for an https:// address; an http:// one only while the installation allows plain
// downloads (kPlainDownloadValue).
bool IsDownloadAddress(const std::string& path);
bool PlainDownloadAllowed();

// Appends the record of the answer to the device's files and fills *path (empty unless a
// newer file is offered). 0, or -1 when the answer cannot be read.
int AnalyzeXMLresponce(const std::string& answer, AutoFirmDeviceInfo* device, const FirmwarePair& pair,
                       std::string* path);

// One POST of the body: 0 and the answer, or the device status of the failure (-200 the
// address could not be used, -201 the request could not be sent, -202 the answer could
// not be read, as when it is longer than kMaxAnswerBytes).
int PostServiceRequest(const std::string& address, const std::string& body, std::string* answer);

}  // namespace fleetdesk::autofirm
