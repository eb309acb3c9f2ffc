/*
 * Asks the update service about one firmware pair of one device and turns the XML answer into a
 * file record on that device. SendXML leads the way: it picks the address, builds the request,
 * posts it with libcurl and hands the answer to the analysis. The outcome is left in the device's
 * status, which callers read beside the return value. A download address reaches the shared result
 * map just when the answer offers a newer version, is complete and its address passes the scheme
 * check.
 */
#include "fleetdesk/firmware/autoupdate/service_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pugixml.hpp>

#include "common/curl_trust.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/product_settings.h"
#include "platform/registry.h"

namespace fleetdesk::autofirm {

namespace {

constexpr long kConnectTimeoutMs = 10000;
// Limits the whole transfer, connecting included, so an attempt lasts at most about 60 seconds,
// not 10 plus 60.
constexpr long kRequestTimeoutMs = 60000;

// Global initialisation has to be done before the first handle is used and is not thread-safe in
// every libcurl build, while requests may come from a worker thread; call_once makes later callers
// wait until it is done.
void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// too_long records that the transfer was stopped here on purpose, which curl's own result code
// would show as a plain write error.
struct AnswerSink {
  std::string* answer;
  bool too_long = false;
};

// Called by libcurl for each piece of the body. Returning fewer bytes than were offered makes it
// abort the transfer, so 0 stops an answer that would pass kMaxAnswerBytes; one of exactly that
// size is still accepted.
size_t TakePiece(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<AnswerSink*>(user);
  const size_t bytes = size * count;
  if (sink->answer->size() + bytes > kMaxAnswerBytes) {
    sink->too_long = true;
    return 0;
  }
  sink->answer->append(data, bytes);
  return bytes;
}

// The value is escaped but the name is not, so names must be valid tag names.
void Element(std::string* out, const char* name, const std::string& value) {
  *out += std::string("<") + name + ">" + EscapeXmlText(value) + "</" + name + ">";
}

// Counts the elements of that name below the document element; the last one seen.
int CountBelow(const pugi::xml_node& root, const char* name, pugi::xml_node* found) {
  int count = 0;
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    if (std::strcmp(node.name(), name) == 0) {
      ++count;
      *found = node;
    }
    // Searches inside a matching element too, so one nested in another of the same name counts as
    // 2, and the analysis then treats the field as not found.
    count += CountBelow(node, name, found);
  }
  return count;
}

// The leading decimal number of a text: white space and a sign allowed, 0 without digits.
int32_t LeadingNumber(const char* text) {
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

bool ContainsNoCase(const std::string& text, const char* part) {
  const size_t n = std::strlen(part);
  // Adding n to i instead of subtracting it from the size avoids an unsigned underflow when the
  // text is shorter than the part; the loop then simply does not run.
  for (size_t i = 0; i + n <= text.size(); ++i) {
    if (strncasecmp(text.c_str() + i, part, n) == 0) return true;
  }
  return false;
}

}  // namespace

// Each scheme has its own host setting. A setting that is missing or empty falls back to the same
// default host for both.
std::string ServiceAddress(bool plain_http) {
  std::string host;
  if (!ReadProductText("", plain_http ? kHttpHostValue : kHttpsHostValue, &host) || host.empty()) {
    host = kDefaultServiceHost;
  }
  return plain_http ? "http://" + host + kHttpServicePath : "https://" + host + kHttpsServicePath;
}

// Works through the input once, so the ampersand of an inserted entity is not escaped again: R&D
// becomes R&amp;D.
std::string EscapeXmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The category FIRM is sent as MAIN in FIRMCATEGORY, while the ID elements further down keep the
// device's own names. Without a wanted answer the firmware list is left out and NEEDRESPONSE is 0.
std::string BuildServiceRequest(const AutoFirmDeviceInfo& device, const FirmwarePair& requested,
                                int inspect, int log_number, bool answer_wanted) {
  std::string xml = "<REQUESTINFO><FIRMUPDATETOOLINFO>";
  Element(&xml, "FIRMCATEGORY", requested.first == "FIRM" ? std::string("MAIN") : requested.first);
  xml += "<OS>WIN_NATIVE</OS><INSPECTMODE>" + std::to_string(inspect) + "</INSPECTMODE>";
  xml += "</FIRMUPDATETOOLINFO><FIRMUPDATEINFO><MODELINFO>";
  Element(&xml, "SELIALNO", device.model.serial);
  Element(&xml, "NAME", device.model.model);
  Element(&xml, "SPEC", device.model.spec);
  xml += "<DRIVER>Pelorin</DRIVER>";
  if (answer_wanted) {
    xml += "<FIRMINFO><FIRM>";
    auto add_pair = [&xml](const std::pair<std::string, std::string>& pair) {
      Element(&xml, "ID", pair.first);
      Element(&xml, "VERSION", pair.second);
    };
    // Puts the requested pair first and the others after it in their own order: with A, B and C on
    // the device and B requested, the list is B, A, C. Versions come from the device's model, not
    // from the requested pair, and a category the model lacks is not listed.
    for (const auto& pair : device.model.firmware) {
      if (pair.first == requested.first) {
        add_pair(pair);
        break;
      }
    }
    for (const auto& pair : device.model.firmware) {
      if (pair.first != requested.first) add_pair(pair);
    }
    xml += "</FIRM></FIRMINFO>";
  }
  xml += "</MODELINFO><DRIVERCNT>1</DRIVERCNT><LOGNO>" + std::to_string(log_number) + "</LOGNO>";
  xml += "<NEEDRESPONSE>" + std::string(answer_wanted ? "1" : "0") + "</NEEDRESPONSE>";
  xml += "</FIRMUPDATEINFO></REQUESTINFO>";
  return xml;
}

// Plain HTTP downloads need the machine-wide value to be exactly 1; a missing value, a failed read
// or another number means no.
bool PlainDownloadAllowed() {
  uint32_t allowed = 0;
  return plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, kPlainDownloadValue,
                           &allowed) == plat::kRegOk &&
         allowed == 1;
}

DownloadAddressKind KindOfDownloadAddress(const std::string& path) {
  // The bytes are taken as unsigned so that those from 0x80 up pass; as negative signed values
  // they would fall under the control character test.
  for (unsigned char c : path) {
    if (c <= 0x20 || c == 0x7F) return DownloadAddressKind::kUnusable;
  }
  for (const char* scheme : {"https://", "http://"}) {
    const size_t n = std::strlen(scheme);
    if (path.compare(0, n, scheme) != 0) continue;
    const size_t host_end = path.find('/', n);
    if (host_end == n || path.size() <= n) return DownloadAddressKind::kUnusable;
    return scheme[4] == ':' ? DownloadAddressKind::kPlain : DownloadAddressKind::kChecked;
  }
  return DownloadAddressKind::kUnusable;
}

bool IsDownloadAddress(const std::string& path) {
  const DownloadAddressKind kind = KindOfDownloadAddress(path);
  return kind == DownloadAddressKind::kChecked || (kind == DownloadAddressKind::kPlain && PlainDownloadAllowed());
}

// Returns 0 after appending one record to the device's files, or -1 with the device untouched. The
// path is filled in just for a complete answer with a newer version; pair supplies the current
// version and the fallback identifier.
int AnalyzeXMLresponce(const std::string& answer, AutoFirmDeviceInfo* device, const FirmwarePair& pair,
                       std::string* path) {
  path->clear();
  std::string text = answer;
  if (ContainsNoCase(answer, "<?xml")) {
    // Cuts a leading XML declaration at its closing bracket. If there is no such bracket the text
    // becomes empty, the load fails and the result is -1.
    const size_t close = answer.find('>');
    text = close == std::string::npos ? std::string() : answer.substr(close + 1);
  }
  pugi::xml_document document;
  // Default parsing: no DOCTYPE is kept and no entity it defines is ever expanded.
  if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8) ||
      !document.document_element()) {
    AutoFirmTrace(kTraceDetail, "%s Error loadXML Responce\n");
    return -1;
  }
  FirmwareFileInfo record;
  const pugi::xml_node root = document.document_element();
  enum { kCheck, kMemory, kId, kPath, kLatest, kTime, kCount };
  // Must stay in the order of the enum above, which indexes both this table and found.
  const char* names[kCount] = {"VERSIONCHECK", "MEMORYVERSION", "FIRMID", "PATH", "LATESTVERSION", "DLTIME"};
  bool found[kCount] = {};
  for (int i = 0; i < kCount; ++i) {
    pugi::xml_node node;
    // A tag that is absent or occurs more than once counts as not found; its value is not guessed
    // from one of the copies.
    if (CountBelow(root, names[i], &node) != 1) continue;
    const pugi::xml_node value = node.first_child();
    // An element without a text value cannot be analysed.
    if (!value || (value.type() != pugi::node_pcdata && value.type() != pugi::node_cdata)) return -1;
    const std::string v = value.value();
    found[i] = true;
    AutoFirmTrace(kTraceDetail, "%s  Tag %s = %s\n", names[i], v.c_str());
    switch (i) {
      case kCheck: record.version_check = LeadingNumber(v.c_str()); break;
      case kMemory: record.memory_version = v; break;
      case kId: record.firmware_id = v; break;
      case kPath: record.path = v; break;
      case kLatest: record.latest_version = v; break;
      case kTime: record.download_time = LeadingNumber(v.c_str()); break;
    }
  }
  // A path is only taken as one download address: anything else could steer the download.
  bool plain_refused = false;
  if (found[kPath] && !IsDownloadAddress(record.path)) {
    found[kPath] = false;
    // Tells an HTTP address turned down by the setting from one that is malformed, since just the
    // first is reported to the person as a refused download.
    plain_refused = KindOfDownloadAddress(record.path) == DownloadAddressKind::kPlain;
    if (plain_refused) AutoFirmTrace(kTraceDetail, "%s  PATH refused: not HTTPS, and plain downloads are not allowed\n");
  }
  record.current_version = pair.second;
  // Without a newer version there is nothing to download, so the path is dropped and the requested
  // category takes the place of the identifier in the answer.
  if (record.version_check != kVersionNewer) {
    record.path.clear();
    record.firmware_id = pair.first;
  } else if (found[kCheck] && found[kId] && found[kPath] && found[kLatest] && found[kTime]) {
    device->needs_update = 1;
    *path = record.path;
  } else {
    record.path.clear();
    // Replacing the newer mark keeps the selection dialog from offering a file whose details are
    // incomplete.
    record.version_check = kVersionIncomplete;
    // Only an answer that was whole but for its address offered a file the person could want.
    record.plain_path_refused = plain_refused && found[kCheck] && found[kId] && found[kLatest] && found[kTime];
  }
  device->files.push_back(std::move(record));
  return 0;
}

// Returns 0 with the body in answer, or a kStatus code with answer empty. The HTTP status code is
// not examined, so a delivered error page is also a 0.
int PostServiceRequest(const std::string& address, const std::string& body, std::string* answer) {
  answer->clear();
  StartCurlOnce();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return kStatusOpenFailed;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
  // An empty Expect header keeps libcurl from announcing a larger body with "100-continue" and
  // pausing for the server's reply.
  headers = curl_slist_append(headers, "Expect:");
  const std::string trust_file = common::ExtraTrustFile();
  AnswerSink sink{answer};
  int status = 0;
  // Both options are required: without the address there is nothing to call, and without the
  // protocol limit no request is sent at all.
  if (curl_easy_setopt(curl, CURLOPT_URL, address.c_str()) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
    status = kStatusOpenFailed;
  } else {
    // Keeps libcurl from using signals for its timeouts, which does not suit a call made from a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
    common::VerifyPeer(curl, trust_file);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer instead of copying the body, so body has to stay unchanged until
    // the transfer ends. The explicit size below spares it a search for a terminator.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakePiece);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    if (sink.too_long) {
      status = kStatusAnswerUnreadable;
    } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
      status = kStatusOpenFailed;
    } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT || code == CURLE_SEND_ERROR ||
               code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION ||
               code == CURLE_OPERATION_TIMEDOUT) {
      // A timeout lands here even when part of the answer had already arrived.
      status = kStatusSendFailed;
    } else if (code != CURLE_OK) {
      status = kStatusAnswerUnreadable;
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // TakePiece may have stored pieces before the failure; they are dropped so that a caller cannot
  // mistake them for an answer.
  if (status != 0) answer->clear();
  return status;
}

// Returns 0 or -1, and ServerThread repeats the request on -1. The status on the device describes
// the latest call, so a later pair replaces the result of an earlier one.
int CAutoFirmLoad::SendXML(const std::pair<std::string, std::string>& pair, int inspect, int log_number,
                           int answer_wanted, AutoFirmDeviceInfo* device) {
  const std::string address = ServiceAddress(plain_http != 0);
  const std::string body = BuildServiceRequest(*device, pair, inspect, log_number, answer_wanted != 0);
  AutoFirmTrace(kTraceDetail, "%s SendXML %s\n", body.c_str());
  std::string answer;
  const int posted = PostServiceRequest(address, body, &answer);
  if (posted != 0) {
    device->status = posted;
    if (posted == kStatusOpenFailed) AutoFirmTrace(kTraceDetail, "%s SendXML Error open %s\n", address.c_str());
    return -1;
  }
  if (answer.empty()) {
    // An empty answer is noted in the status but returns 0, so it is not asked for again and no
    // record is added.
    if (answer_wanted) {
      device->status = kStatusNoAnswer;
      AutoFirmTrace(kTraceDetail, "%s SendXML Error Server no responce\n");
    }
    return 0;
  }
  // What the service answers to a report is not ours to analyse: the device's file list
  // is in use by the update while it reports.
  if (!answer_wanted) return 0;
  // Prefers the device's own entry for the category, because its version becomes current_version
  // in the record; the caller's pair stands when the model has none.
  FirmwarePair requested = pair;
  for (const auto& own : device->model.firmware) {
    if (own.first == pair.first) {
      requested = own;
      break;
    }
  }
  std::string path;
  if (AnalyzeXMLresponce(answer, device, requested, &path) != 0) {
    device->status = kStatusAnswerUnanalysed;
    return -1;
  }
  device->status = kStatusAnswered;
  // The map is keyed by address, so two devices offered the same file share one entry, and an
  // entry already there keeps its progress.
  if (!path.empty() && result_map != nullptr && result_map->find(path) == result_map->end()) {
    (*result_map)[path] = FirmwareDownloadEntry{path, "", 0, kDownloadNew};
    AutoFirmTrace(kTraceDetail, "%s SendXML New Firmware file %s\n", path.c_str());
  }
  return 0;
}

}  // namespace fleetdesk::autofirm
