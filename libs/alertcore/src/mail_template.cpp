/*
 * Reads one numbered template from the template file and expands its tags for a device. The
 * constructor picks out the subject and body and turns status lists into one item tag per body
 * line; if anything fails, the body stays empty and usable() is false. ExpandSubject and
 * ExpandBodyLine later run the stored lines through Expand, which fetches catalog texts and device
 * items. The template itself does not change then, so one object can serve several devices and
 * languages.
 */
#include "mail_template.h"

#include <cstdlib>

#include "catalog_text.h"
#include "line_file.h"
#include "oid_render.h"

namespace alertcore {
namespace {

constexpr char kSectionMark[] = "<!--OVP_Maildata:";
constexpr char kStatusList[] = "<!--OVP_Status_List:";
constexpr char kUrlListMark[] = ":isURL-->";
constexpr char kTagStart[] = "<!--OVP_";
constexpr char kTagEnd[] = "-->";
constexpr char kOidTag[] = "<!--OVP_OID_DATA:";
constexpr char kMessageTag[] = "<!--OVP_MES:";
constexpr char kInputMessageTag[] = "<!--OVP_INPUT_MES-->";
constexpr char kSerialTag[] = "<!--OVP_OID_DATA:DEV:10026-->";
constexpr size_t kMaxMessageId = 12;

bool Contains(const std::string& line, const char* part) { return line.find(part) != std::string::npos; }

// A section line of the template: the mark and the label followed directly by the number.
bool IsSection(const std::string& line, const char* label, int id) {
  if (!Contains(line, kSectionMark)) return false;
  const size_t at = line.find(label);
  if (at == std::string::npos) return false;
  const char* digits = line.c_str() + at + std::char_traits<char>::length(label);
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  // The first character must be a digit because strtol would also accept blanks and a sign. For id
  // 1, "Subject:1-->" matches, while "Subject:12-->" and "Subject: 1-->" do not.
  return end != digits && (*digits >= '0' && *digits <= '9') && number == id;
}

// The lines of the file; false when it cannot be read or a line is longer than the limit.
bool ReadLines(std::vector<std::string>* lines) {
  LineFile file(kTemplateFile);
  if (!file.is_open()) return false;
  std::string line;
  bool cut = false;
  while (file.ReadLine(&line, kLineLimit, &cut)) {
    if (cut) return false;
    lines->push_back(line);
  }
  return true;
}

// Appends text when the room left (size less the terminator) holds it, else as much as fits.
void AppendCut(std::string* out, const std::string& text, size_t size) {
  // The comparison comes first because the unsigned subtraction would wrap once the text fills the
  // size. With size 10 and 4 characters present, 5 more fit beside the terminator.
  const size_t room = size > out->size() + 1 ? size - out->size() - 1 : 0;
  out->append(text, 0, std::min(room, text.size()));
}

bool Fits(const std::string& out, size_t needed, size_t size) {
  return out.size() + needed + 1 <= size;
}

}  // namespace

// "Error Resolved" becomes "Error ", the tag and " Resolved". A subject that begins with the word
// counts as any other and gets the tag at its end.
std::string AddSerialToSubject(const std::string& subject) {
  const size_t at = subject.find("Resolved");
  if (at != std::string::npos && at > 0)
    return subject.substr(0, at) + kSerialTag + " Resolved";
  return subject + " " + kSerialTag;
}

// A message id of more than 12 characters returns before anything is read, which leaves the
// template unusable.
MailTemplate::MailTemplate(int id, bool url, const char* message_id, bool add_title_serial) {
  if (message_id != nullptr) {
    message_id_ = message_id;
    has_message_id_ = true;
    if (message_id_.size() > kMaxMessageId) return;
  }
  // Read may have stored the subject and some body lines before it failed, and a partial body
  // would make usable() true.
  if (!Read(id, url, add_title_serial)) {
    subject_.clear();
    body_.clear();
  }
}

bool MailTemplate::Read(int id, bool url, bool add_title_serial) {
  std::vector<std::string> lines;
  if (!ReadLines(&lines)) return false;
  size_t at = 0;
  while (at < lines.size() && !IsSection(lines[at], "Subject:", id)) ++at;
  // The subject is the line after its mark. This one test covers both a missing section and a mark
  // on the last line.
  if (at + 1 >= lines.size()) return false;
  subject_ = lines[at + 1];
  if (add_title_serial) subject_ = AddSerialToSubject(subject_);
  // The search starts again from the top, so the body section may stand before the subject.
  at = 0;
  while (at < lines.size() && !IsSection(lines[at], "Body:", id)) ++at;
  if (at >= lines.size()) return false;
  for (++at; at < lines.size() && !Contains(lines[at], kSectionMark); ++at) {
    const std::string& line = lines[at];
    if (!Contains(line, kStatusList)) {
      body_.push_back(line);
      continue;
    }
    // A status list: the next line names device data items, each ended by a comma.
    if (++at >= lines.size() || Contains(lines[at], kSectionMark)) break;
    // The line of items was already stepped over, so skipping here drops the mark and its list
    // together.
    if (Contains(line, kUrlListMark) && !url) continue;
    // "DEV:1,DEV:2," gives two body lines. Text after the last comma is not taken.
    const std::string& list = lines[at];
    for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
      body_.push_back(std::string(kOidTag) + list.substr(start, comma - start) + kTagEnd);
  }
  return true;
}

int MailTemplate::LineCount(int32_t* count) const {
  if (!usable()) return -1;
  *count = static_cast<int32_t>(body_.size());
  return 0;
}

// Copies plain text up to the next tag, puts the tag's value in its place and goes on behind it.
// Plain text is cut to the room left, but a value goes in whole or not at all, so no half serial
// number or message appears. A tag of an unknown kind vanishes without failing.
int MailTemplate::Expand(const ListLibrary& list, const std::string& text, int32_t language,
                         const char* device_key, size_t size, std::string* out) const {
  out->clear();
  size_t at = 0;
  while (at < text.size()) {
    const size_t tag = text.find(kTagStart, at);
    AppendCut(out, text.substr(at, tag == std::string::npos ? std::string::npos : tag - at), size);
    if (tag == std::string::npos) break;
    const size_t end = text.find(kTagEnd, tag);
    if (end == std::string::npos) return -1;
    const std::string whole = text.substr(tag, end + 3 - tag);
    at = end + 3;
    if (whole.rfind(kOidTag, 0) == 0) {
      // sizeof counts the terminator, hence the -1, and the final 3 is the length of "-->". The
      // serial tag gives "DEV:10026", whose number starts at character 4.
      const std::string item = whole.substr(sizeof kOidTag - 1, whole.size() - (sizeof kOidTag - 1) - 3);
      int kind = -1;
      if (item.rfind("DEV:", 0) == 0) kind = kDeviceItems;
      if (item.rfind("NIC:", 0) == 0) kind = kCardItems;
      if (kind < 0) continue;
      RenderedItem rendered;
      const int32_t number = static_cast<int32_t>(std::strtol(item.c_str() + 4, nullptr, 10));
      if (RenderOidValue(list, kind, number, language, device_key, &rendered) < 0) return -1;
      if (Fits(*out, rendered.Size(), size)) *out += rendered.Text();
    } else if (whole.rfind(kMessageTag, 0) == 0 || whole == kInputMessageTag) {
      std::string id;
      if (whole == kInputMessageTag) {
        // Without a message id the tag simply yields nothing; only an id that has no catalog text
        // fails the expansion.
        if (!has_message_id_) continue;
        id = message_id_;
      } else {
        id = whole.substr(sizeof kMessageTag - 1, kMaxMessageId);
      }
      std::string message;
      if (!CatalogText(id, language, &message)) return -1;
      if (Fits(*out, message.size(), size)) *out += message;
    }
  }
  return 0;
}

int MailTemplate::ExpandSubject(const ListLibrary& list, int32_t language, const char* device_key,
                                size_t size, std::string* out) const {
  if (!usable()) return -1;
  return Expand(list, subject_, language, device_key, size, out);
}

int MailTemplate::ExpandBodyLine(const ListLibrary& list, int32_t line, int32_t language,
                                 const char* device_key, size_t size, std::string* out) const {
  if (!usable() || line < 0 || static_cast<size_t>(line) >= body_.size()) return -1;
  if (Expand(list, body_[line], language, device_key, size, out) != 0) return -1;
  // The line end goes in whole or not at all: with size 100, a text of 97 characters gets it and
  // one of 98 does not.
  if (Fits(*out, 2, size)) *out += "\r\n";
  return 0;
}

}  // namespace alertcore
