// MailTemplate: the subject and body of one mail template of the installation's
// "mailsrc.dat" (current folder), and the expansion of their tags: "<!--OVP_MES:id-->" (a
// catalog text), "<!--OVP_INPUT_MES-->" (the text of the mail's message id) and
// "<!--OVP_OID_DATA:DEV:n-->" / "...:NIC:n-->" (a device data item of the device).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_bindings.h"

namespace alertcore {

inline constexpr char kTemplateFile[] = "mailsrc.dat";
inline constexpr int kOccurrenceTemplate = 1;
inline constexpr int kResolutionTemplate = 2;

class MailTemplate {
 public:
  // Reads template id. url: lines of status lists marked ":isURL-->" are used. message_id:
  // the mail's message id (at most 12 characters) or null. add_title_serial: the
  // installation's "AddTitleSerial" option (the serial number in the subject).
  MailTemplate(int id, bool url, const char* message_id, bool add_title_serial);

  bool usable() const { return !body_.empty(); }
  int LineCount(int32_t* count) const;

  // 0 with the expanded text limited to size bytes (terminator included); -1 for an unusable
  // template, a tag without "-->", a message id without a catalog text or a failed item.
  int ExpandSubject(const ListLibrary& list, int32_t language, const char* device_key, size_t size,
                    std::string* out) const;
  // The same for one body line, which ends in CR LF when room is left for it; -1 also for a
  // line number outside the body.
  int ExpandBodyLine(const ListLibrary& list, int32_t line, int32_t language,
                     const char* device_key, size_t size, std::string* out) const;

  const std::string& subject() const { return subject_; }
  const std::vector<std::string>& body() const { return body_; }

 private:
  bool Read(int id, bool url, bool add_title_serial);
  int Expand(const ListLibrary& list, const std::string& text, int32_t language,
             const char* device_key, size_t size, std::string* out) const;

  std::string subject_;
  std::vector<std::string> body_;
  std::string message_id_;
  bool has_message_id_ = false;
};

// The subject of the "AddTitleSerial" option: "Resolved" after the first character keeps the
// text before it and gets the serial tag in front of it; any other subject gets the tag
// appended.
std::string AddSerialToSubject(const std::string& subject);

}  // namespace alertcore
