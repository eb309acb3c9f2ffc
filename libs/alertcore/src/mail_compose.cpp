/*
 * Builds one queue record for a mail from a template, a device and the request that caused it.
 * ComposeMail checks that the device is still listed, expands the subject and then the body line
 * by line, and feeds each expanded line to a Summary that becomes the application log entry. The
 * output record is filled only after everything has succeeded, so a false result leaves it as it
 * was. The log entry is written before that decision and therefore also covers mails given up
 * while their body was being composed.
 */
#include "mail_compose.h"

#include <cstdio>
#include <cstring>

#include "catalog_text.h"
#include "common/device_record.h"
#include "mail_template.h"

namespace alertcore {
namespace {

constexpr size_t kLineSize = 512;            // expanded subject and body lines
// One less than the line size leaves room for a terminator, so lines keep at most 511 characters.
constexpr size_t kMaxLineLength = kLineSize - 1;
constexpr int kUnitLifeLine = 2;             // the body line that carries the condition
constexpr char kWebLinkPrefix[] = "MES000099020";
constexpr char kLaserCaption[] = "MES000120200";
constexpr char kFuserCaption[] = "MES000120064";
constexpr char kInfoMarker[] = " Info mail - ";
constexpr char kErrorMarker[] = " Error mail - ";

// The eight lines of a mail's entry in the application log, gathered from its body lines.
class Summary {
 public:
  explicit Summary(int32_t language) {
    // The order must match the enum below, whose values index captions_.
    const char* ids[] = {"MES000099002", "MES000010101", "MES000099005", "MES000099012",
                         "MES000099013", "MES000099016", "MES000099020", "MES000099017"};
    for (int i = 0; i < 8; ++i) captions_[i] = CatalogTextOrEmpty(ids[i], language);
  }

  // Sorts one body line into the summary by the captions it contains. A later match replaces an
  // earlier one, and a line holding several captions can fill several fields.
  void Take(const std::string& expanded) {
    const std::string line = WithoutLineEnd(expanded);
    if (Has(line, kStatus) || Has(line, kResolved)) {
      status_ = line;
      error_ = Has(line, kNotResponding);
    }
    // The first caption alone selects the fourth log line, both together the fifth. If the catalog
    // lacks the second, each line with the first goes to the fourth.
    if (Has(line, kName12) && !Has(line, kName13)) line4_ = line;
    if (Has(line, kName12) && Has(line, kName13)) line5_ = line;
    if (Has(line, kCaption16)) line6_ = line;
    if (Has(line, kCaption20)) line7_ = line;
    if (Has(line, kCaption17)) line8_ = line;
  }

  // Always gives eight lines, since a field that was never filled leaves an empty line and the
  // positions stay fixed. In the error case the second line holds the marker alone; otherwise it
  // repeats the subject after the info marker.
  std::string Text(const std::string& subject) const {
    auto info = [](const std::string& line) { return line.empty() ? "" : kInfoMarker + line; };
    const std::string marker = error_ ? std::string(kErrorMarker) : kInfoMarker + subject;
    const std::string status =
        status_.empty() ? "" : (error_ ? kErrorMarker : kInfoMarker) + status_;
    return subject + "\n" + marker + "\n" + status + "\n" + info(line4_) + "\n" + info(line5_) +
           "\n" + info(line6_) + "\n" + info(line7_) + "\n" + info(line8_);
  }

 private:
  enum { kStatus, kNotResponding, kResolved, kName12, kName13, kCaption16, kCaption20, kCaption17 };

  static std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  // A caption the catalog does not hold matches no line.
  bool Has(const std::string& line, int caption) const {
    return !captions_[caption].empty() && line.find(captions_[caption]) != std::string::npos;
  }

  std::string captions_[8];
  std::string status_, line4_, line5_, line6_, line7_, line8_;
  bool error_ = false;
};

// extra is in hundredths of a percent and the division drops the fraction: 1275 gives " 12% "
// after the caption. Any subkind other than the laser unit gets the fuser caption, so the caller
// has to admit only these two.
std::string UnitLifeLine(const ComposeInput& input) {
  const char* caption = input.request.subkind == kLaserUnit ? kLaserCaption : kFuserCaption;
  char value[32];
  std::snprintf(value, sizeof value, " %d%% \r\n", input.request.extra / 100);
  return CatalogTextOrEmpty(caption, input.language) + value;
}

// A web link line (beginning with the link prefix) must name the device by its IPv4 address.
bool WebLinkUsable(const std::string& line, const std::string& prefix) {
  // Lines that are not web links pass, and so does every line when the catalog has no prefix.
  if (prefix.empty() || line.rfind(prefix, 0) != 0) return true;
  std::string rest = line.substr(prefix.size());
  const size_t cr = rest.rfind('\r');
  if (cr != std::string::npos) rest.erase(cr, 1);
  const size_t lf = rest.rfind('\n');
  if (lf != std::string::npos) rest.erase(lf, 1);
  return rest.size() >= 8 && IsAddressLink(rest);
}

// The colour goes before the first closing bracket: "[X] text" with " Red" becomes "[X Red] text".
// A subject without a bracket stays unchanged. The cut comes last because the insertion can push
// the subject over the limit.
void InsertColourText(std::string* subject, const char* colour) {
  if (colour == nullptr) return;
  const size_t bracket = subject->find(']');
  if (bracket != std::string::npos) subject->insert(bracket, colour);
  if (subject->size() > kMaxLineLength) subject->resize(kMaxLineLength);
}

// size must be at least 1, as size - 1 would wrap around at 0. Longer text is cut so that the
// terminator always fits.
void CopyText(char* field, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

bool IsAddressLink(const std::string& text) {
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t digits_start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == digits_start || at >= text.size()) return false;
    if (text[at] != (part < 3 ? '.' : '/')) return false;
    ++at;
  }
  return true;
}

bool ComposeMail(const ComposeInput& input, const ListLibrary& list, const AppLogWriter& log,
                 MailQueueRecord* out) {
  if (input.deviceKey.empty()) return false;
  const std::string web_prefix = CatalogTextOrEmpty(kWebLinkPrefix, input.language);
  Summary summary(input.language);
  const MailTemplate mail_template(input.request.mode == kResolution ? kResolutionTemplate
                                                                     : kOccurrenceTemplate,
                                   input.notificationUrl,
                                   input.messageId.empty() ? nullptr : input.messageId.c_str(),
                                   input.addTitleSerial);
  int32_t lines = 0;
  if (mail_template.LineCount(&lines) != 0 || lines == 0) return false;
  // The device must still be in the list.
  if (list.createObject == nullptr || list.getDeviceStatus == nullptr || list.releaseObject == nullptr)
    return false;
  DeviceListHandle handle = nullptr;
  // For createObject 0 means failure, unlike the template calls here, where 0 is success.
  if (list.createObject(&handle) == 0 || handle == nullptr) return false;
  DeviceRecord record{};
  // Only the sign of the result matters; the record has to be supplied but is not read afterwards.
  // The handle is released before the result is acted on, so neither outcome leaks it.
  const bool listed = list.getDeviceStatus(input.deviceKey.c_str(), &record, nullptr, handle) >= 0;
  list.releaseObject(handle);
  if (!listed) return false;

  std::string subject;
  if (mail_template.ExpandSubject(list, input.language, input.deviceKey.c_str(), kLineSize, &subject) != 0)
    return false;
  InsertColourText(&subject, input.request.colourText);

  std::string body;
  bool composed = true;
  bool body_full = false;
  for (int32_t i = 0; i < lines && composed; ++i) {
    std::string line;
    if (mail_template.ExpandBodyLine(list, i, input.language, input.deviceKey.c_str(), kLineSize, &line) != 0) {
      composed = false;
      break;
    }
    // The summary gets the line as the template gave it, before a unit life text replaces it
    // below.
    summary.Take(line);
    const int32_t subkind = input.request.subkind;
    if (i == kUnitLifeLine && (subkind == kLaserUnit || subkind == kFuserUnit)) line = UnitLifeLine(input);
    // A link without a usable address gives up the whole mail, not just its line.
    if (!WebLinkUsable(line, web_prefix)) {
      composed = false;
      break;
    }
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    // The body field keeps whole lines: once a line does not fit, the body ends before it.
    if (body_full || body.size() + line.size() > kQueueBodySize - 1) {
      body_full = true;
      // The loop goes on so that later lines still reach the summary and the link check. body_full
      // keeps a shorter later line from slipping in after the gap.
      continue;
    }
    body += line;
    if (i == kUnitLifeLine && input.request.mode == kOccurrence && input.request.colourText != nullptr) {
      const std::string colour = input.request.colourText;
      const size_t end = body.rfind("\r\n");
      // The colour goes in before the line end just appended: "text\r\n" becomes "textRed\r\n" for
      // "Red". It is left out if the body does not end in CR LF, as after a cut, or if it would no
      // longer fit the field.
      if (end != std::string::npos && end + 2 == body.size() && body.size() + colour.size() <= kQueueBodySize - 1)
        body.insert(end, colour);
    }
  }
  log.Error(summary.Text(subject));
  if (!composed) return false;

  // Clears the whole record first, so fields not set below and the bytes after each text are zero.
  std::memset(out, 0, sizeof *out);
  out->adminIndex = input.adminIndex;
  out->mode = input.request.mode;
  out->recordIndex = input.recordIndex;
  out->kind = input.request.kind;
  out->subkind = input.request.subkind;
  out->colour = input.request.colour;
  out->checkTime = input.checkTime;
  CopyText(out->subject, sizeof out->subject, subject);
  CopyText(out->body, sizeof out->body, body);
  return true;
}

}  // namespace alertcore
