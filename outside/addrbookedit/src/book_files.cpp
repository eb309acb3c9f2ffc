/*
 * Cuts a device's XML address book into length-framed records and joins such records back into
 * XML. Writing takes the parsed root's start tag for one record and each child element for
 * another. Reading walks the frames, gathers the pieces in file order and adds the end tag, which
 * the records do not hold. Both directions parse the XML before they report success.
 */
#include "book_files.h"

#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "common/rms_records.h"

namespace addrbook {

namespace {

constexpr uint8_t kBookHead[rms::kHeadSize] = {'P', 'L', 'N', 'A', 'B', 'O', 'O', 'K'};
constexpr uint8_t kEntryHead[rms::kHeadSize] = {'P', 'L', 'N', 'E', 'N', 'T', 'R', 'Y'};
// One record of ours holds one entry; nothing the reader keeps is larger.
constexpr uint32_t kLongestRecord = 1024 * 1024;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The length counts the body alone, without the head or itself, and ReadRmsForm steps by the same
// rule. A 300-byte body gets the length bytes 2C 01 00 00.
void AppendRecord(const uint8_t* head, const std::string& body, std::string* out) {
  out->append(reinterpret_cast<const char*>(head), rms::kHeadSize);
  uint8_t length[rms::kLengthSize];
  rms::WriteLittleEndian32(static_cast<uint32_t>(body.size()), length);
  out->append(reinterpret_cast<const char*>(length), rms::kLengthSize);
  out->append(body);
}

std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *p;
    }
  }
  return out;
}

// pugixml hands out attribute values with their entities resolved, so they are escaped again here:
// a value read as A&B goes out as A&amp;B.
std::string StartTag(const pugi::xml_node& root) {
  std::string tag = std::string("<") + root.name();
  for (const pugi::xml_attribute& a : root.attributes()) tag += std::string(" ") + a.name() + "=\"" + Escaped(a.value()) + "\"";
  return tag + ">";
}

std::string RawXml(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

bool Parse(const std::string& xml, pugi::xml_document* document) {
  return document->load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype).status ==
         pugi::status_ok;
}

}  // namespace

bool IsXmlDocument(const std::string& xml) {
  pugi::xml_document document;
  return Parse(xml, &document) && document.document_element();
}

FileResult MakeRmsForm(const std::string& xml, const std::string& number, std::string* rms) {
  pugi::xml_document document;
  if (!Parse(xml, &document)) return FileResult::kDamaged;
  const pugi::xml_node root = document.document_element();
  if (!root) return FileResult::kDamaged;
  rms->clear();
  AppendRecord(kBookHead, number + "\n" + StartTag(root), rms);
  // Only elements become records; text standing directly under the root is not carried over.
  for (const pugi::xml_node& entry : root.children())
    if (entry.type() == pugi::node_element) AppendRecord(kEntryHead, RawXml(entry), rms);
  return FileResult::kDone;
}

FileResult ReadRmsForm(const std::string& file, std::string* xml) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  size_t at = 0;
  std::string start_tag;
  std::string entries;
  bool book = false;
  while (at < file.size()) {
    if (file.size() - at < rms::kHeadSize + rms::kLengthSize) return FileResult::kDamaged;
    const uint8_t* head = bytes + at;
    const uint32_t length = rms::ReadLittleEndian32(bytes + at + rms::kHeadSize);
    at += rms::kHeadSize + rms::kLengthSize;
    // Comparing with the bytes left avoids a sum that could wrap. With 10 bytes left, a length of
    // 10 ends the file exactly and 11 is damaged.
    if (length > file.size() - at) return FileResult::kDamaged;
    const bool ours = std::memcmp(head, kBookHead, rms::kHeadSize) == 0 || std::memcmp(head, kEntryHead, rms::kHeadSize) == 0;
    // The limit binds the two known heads only; a record with another head may be longer, as its
    // body is not used.
    if (ours && length > kLongestRecord) return FileResult::kDamaged;
    const std::string body = file.substr(at, length);
    at += length;
    if (std::memcmp(head, kBookHead, rms::kHeadSize) == 0) {
      const size_t line_end = body.find('\n');
      // The number before the first line end is dropped, and a second book record makes the file
      // damaged.
      if (line_end == std::string::npos || book) return FileResult::kDamaged;
      start_tag = body.substr(line_end + 1);
      book = true;
    } else if (std::memcmp(head, kEntryHead, rms::kHeadSize) == 0) {
      entries += body;
    }
  }
  if (!book || start_tag.size() < 3 || start_tag.front() != '<' || start_tag.back() != '>') return FileResult::kDamaged;
  // For <book id="1"> the blank is at position 5, so 4 characters from position 1 give "book".
  const std::string name = start_tag.substr(1, start_tag.find_first_of(" >") - 1);
  *xml = kDeclaration + start_tag + entries + "</" + name + ">";
  // Framing says nothing about the bodies, so this parse is what catches a broken entry. *xml is
  // already overwritten by then, even when the result is kDamaged.
  return IsXmlDocument(*xml) ? FileResult::kDone : FileResult::kDamaged;
}

}  // namespace addrbook
