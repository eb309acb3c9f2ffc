/*
 * Asks a device over HTTP what it can import and export, and records the answer in the device
 * object. GetDeviceCapability sends the request and sets capabilityState, while
 * CapabilitiesXmlParse fills apiVersion and one flag for each data set kind.
 */
#include "fleetdesk/transfer/transfer_device.h"

#include <strings.h>

#include <cstring>
#include <pugixml.hpp>

#include "fleetdesk/transfer/transfer_trace.h"
#include "fleetdesk/transfer/web_client.h"

namespace fleetdesk {

namespace {

// The first child of a "bdi:Common" whose attribute "name" is "bdi:PlatformVersion".
std::string PlatformVersion(const pugi::xml_document& document) {
  for (const pugi::xpath_node& common : document.select_nodes("//*[name()='bdi:Common']"))
    for (pugi::xml_node child = common.node().first_child(); child; child = child.next_sibling())
      if (std::strcmp(child.attribute("name").value(), "bdi:PlatformVersion") == 0)
        return child.child_value();
  return {};
}

// Compares the name as written, prefix included, without resolving namespaces. Passing it as an
// XPath variable avoids building and quoting an expression for each name.
pugi::xpath_node_set ElementsNamed(const pugi::xml_document& document, const char* name) {
  pugi::xpath_variable_set variables;
  variables.add("name", pugi::xpath_type_string)->set(name);
  return document.select_nodes("//*[name()=$name]", &variables);
}

// Case is ignored. A book without the attribute reads as an empty string and so doesn't match a
// named type.
bool HasBookOfType(const pugi::xpath_node_set& books, const char* type) {
  for (const pugi::xpath_node& book : books)
    if (strcasecmp(book.node().attribute("bdi:type").value(), type) == 0) return true;
  return false;
}

}  // namespace

int ControlImportExportDevice::CapabilitiesXmlParse(const std::string& reply) {
  pugi::xml_document document;
  // Malformed XML returns before the version or a flag is changed.
  if (!document.load_buffer(reply.data(), reply.size())) return -1;
  apiVersion = PlatformVersion(document);
  for (int kind = 0; kind < kDataSetKindCount; ++kind) {
    const DataSetKindInfo& info = KindInfo(kind);
    const pugi::xpath_node_set found = ElementsNamed(document, info.capability_element);
    // A kind with a book type needs a book of that type; for the others the element's presence is
    // enough. A well-formed reply with none of these elements therefore succeeds with every flag
    // false.
    capabilities[kind] = info.book_type != nullptr ? HasBookOfType(found, info.book_type) : !found.empty();
  }
  return 0;
}

void ControlImportExportDevice::GetDeviceCapability() {
  if (!queryCapabilities) {
    // Kept apart from a failure, so that RunExportSettings carries on with such a device.
    capabilityState = kCapabilitiesNotQueried;
    return;
  }
  TransferTrace(kTraceFlow, "P3IMPEXPDEV: GetDeviceCapability Start (%s)\n", address.c_str());
  int status = -1;
  std::string reply;
  const int result = SendRequest(kMethodGet, address, kCapabilitiesPath, "", "", "", &status, &reply);
  TransferTrace(kTraceFlow, "P3IMPEXPDEV: GetDeviceCapability %d %d (%s)\n", result, status,
                address.c_str());
  // Both must hold: result covers the exchange itself, status the HTTP answer. A 404 with result 0
  // ends as kCapabilitiesFailed.
  if (result == 0 && status == 200) {
    const int parsed = CapabilitiesXmlParse(reply);
    TransferTrace(kTraceFlow, "P3IMPEXPDEV: CapabilitiesXmlParse %d (%s)\n", parsed, address.c_str());
    capabilityState = parsed == 0 ? kCapabilitiesRead : kCapabilitiesFailed;
    return;
  }
  capabilityState = kCapabilitiesFailed;
}

}  // namespace fleetdesk
