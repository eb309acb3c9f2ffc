/*
 * Reads the text after " -no" with one forward-moving FixedFields cursor and turns it into ini
 * entries and agent commands. Because a setting is stored as soon as its field is read, a format
 * error further on ends the run with the earlier entries already changed. The cursor's position
 * also marks out the parts of the raw text that go to the agents as typed, so the reading order
 * and the payloads depend on each other. The new agent port is read early but applied last, after
 * the other settings have gone out.
 */
#include "notification_command.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "agent_dispatch.h"
#include "agent_messages.h"
#include "settings_messages.h"

namespace tally {

namespace {

constexpr int kDefaultSmtpPort = 25;
constexpr int kDefaultAgentPort = 11562;
constexpr int kNotificationKinds = 15;
constexpr size_t kNotificationRowWidth = 7;
constexpr size_t kMaxFlashUrl = 255;
// SetAll's schedule for old agents goes out only below this length.
constexpr int kMaxScheduleData = 4096;
constexpr int kSettleMs = 2000;

// A text read in fixed-width fields: a field that reaches past the end, or holds a blank
// (the end of the argument in the joined command line), is a format error.
class FixedFields {
 public:
  // Keeps only a reference, so the text must outlive the reader; a temporary string would leave it
  // dangling.
  explicit FixedFields(const std::string& text) : text_(text) {}
  bool Take(size_t width, std::string* field) {
    // position_ never passes the end of the text, so the subtraction cannot wrap. A width of 0
    // succeeds with an empty field, which is how an address of length "000" gets through.
    if (width > text_.size() - position_) return false;
    const std::string taken = text_.substr(position_, width);
    if (taken.find(' ') != std::string::npos) return false;
    *field = taken;
    position_ += width;
    return true;
  }
  bool TakeNumber(size_t width, int* value) {
    std::string field;
    // The digit test comes before atoi, which would read "1x2" as 1 and accept a sign.
    if (!Take(width, &field) || field.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::atoi(field.c_str());
    return true;
  }
  // More text of this argument follows (not the end, not a blank).
  bool MoreFollows() const { return position_ < text_.size() && text_[position_] != ' '; }
  size_t position() const { return position_; }
  const std::string& text() const { return text_; }

 private:
  const std::string& text_;
  size_t position_ = 0;
};

int PortOrDefault(const std::string& field, int default_port) {
  const int port = std::atoi(field.c_str());
  // "00587" gives 587, while "00000", "70000" and a field of letters give the default.
  return port >= 1 && port <= 65535 ? port : default_port;
}

// The result is false in every case, so a caller can trace the error and leave in one statement.
bool FormatError(ServerContext* ctx, const char* what) {
  ctx->trace.Write("Parameter format error(%s)", what);
  return false;
}

// The notification block: three flags, the Flash address (three length digits and the text)
// and 15 rows of enable flag, five delay digits and send-once flag. False when it is short.
bool StoreNotificationBlock(ServerContext* ctx, const std::string& block) {
  std::string flags, url, row;
  int url_length = 0;
  FixedFields fields(block);
  // The whole block is taken apart before the first write, so a short one leaves the ini
  // untouched. With an empty Flash address it needs 3 + 3 + 15 * 7 = 111 characters.
  if (!fields.Take(3, &flags) || !fields.TakeNumber(3, &url_length) || !fields.Take(size_t(url_length), &url))
    return false;
  std::string rows[kNotificationKinds];
  for (std::string& r : rows)
    if (!fields.Take(kNotificationRowWidth, &r)) return false;
  CServerIni& ini = ctx->ini;
  ini.WriteBool(kIniSendResolved, flags[0] != '0');
  ini.WriteBool(kIniIgnoreSleep, flags[1] != '0');
  ini.WriteBool(kIniFlashAnimation, flags[2] != '0');
  ini.WriteString(kIniFlashUrl, url.substr(0, kMaxFlashUrl));
  for (int kind = 1; kind <= kNotificationKinds; ++kind) {
    // Kinds count from 1 in the ini, rows from 0. The row "1000450" means enabled, a delay of 45
    // and send-once off.
    const std::string& r = rows[kind - 1];
    ini.WriteBool(kIniEnable, r[0] != '0', kind);
    ini.WriteInt(kIniDelayInterval, std::atoi(r.substr(1, 5).c_str()), kind);
    ini.WriteBool(kIniSendOnce, r[6] != '0', kind);
  }
  return true;
}

}  // namespace

bool RunNotificationCommand(ServerContext* ctx, const std::string& text) {
  CServerIni& ini = ctx->ini;
  ServerTrace& trace = ctx->trace;
  FixedFields fields(text);
  std::string field;

  if (ctx->progress_mode) ctx->progress.Create(12 * int(ctx->agents.size()));
  if (!fields.Take(1, &field)) return FormatError(ctx, "-no switch");
  // Only "n" switches the notification on; another character means off and is not an error.
  const bool on = field == "n";
  ini.WriteBool(kIniNotification, on);
  trace.Write(on ? "E-mail Notification ON" : "E-mail Notification OFF");

  int length = 0;
  if (!fields.TakeNumber(3, &length)) return FormatError(ctx, "-no mail length");
  if (length > kMaxNotificationText) return FormatError(ctx, "length");
  if (!fields.Take(size_t(length), &field)) return FormatError(ctx, "-no email");
  ini.WriteString(kIniNotificationAddress, field);
  trace.Write("Email Notification Address(%s)", field.c_str());

  if (!fields.TakeNumber(3, &length)) return FormatError(ctx, "-no server length");
  if (length > kMaxNotificationText) return FormatError(ctx, "length2");
  if (!fields.Take(size_t(length), &field)) return FormatError(ctx, "-no server");
  ini.WriteString(kIniSmtpServer, field);
  trace.Write("SMTP Server Address(%s)", field.c_str());

  if (!fields.Take(5, &field)) return FormatError(ctx, "-no smtp port");
  const int smtp_port = PortOrDefault(field, kDefaultSmtpPort);
  ini.WriteInt(kIniSmtpPort, smtp_port);
  trace.Write("SMTP Port Change(%d)", smtp_port);
  if (!fields.Take(5, &field)) return FormatError(ctx, "-no tally port");
  const int agent_port = PortOrDefault(field, kDefaultAgentPort);

  int schedule_length = 0;
  std::string spare, schedule, encoded;
  // The length includes the one character taken into spare: "0010" announces that character and 9
  // of schedule. A length of 0 is refused because schedule_length - 1 would become a huge size_t.
  if (!fields.TakeNumber(4, &schedule_length) || schedule_length < 1 || !fields.Take(1, &spare))
    return FormatError(ctx, "-no schedule length");
  const size_t settings_end = fields.position();
  if (!fields.Take(size_t(schedule_length - 1), &schedule) || !EncodeSchedule(schedule, &encoded))
    return FormatError(ctx, "-no schedule");

  AgentCommand set_all;
  set_all.kind = AgentCommandKind::kSetAll;
  // The settings go out as typed, up to and including the spare character, with the encoded
  // schedule in place of the typed one.
  set_all.payload = text.substr(0, settings_end) + encoded;
  if (schedule_length < kMaxScheduleData) set_all.sc_data = encoded;
  trace.Write("Send Parameter(%s)", text.substr(0, fields.position()).c_str());
  trace.Write("SC Parameter(%s) length %d", schedule.c_str(), schedule_length);
  SendAgentCommand(ctx, set_all);

  // The notification block is optional: a text that ends after the schedule is complete and skips
  // SetNotification.
  if (fields.MoreFollows()) {
    const size_t block_start = fields.position();
    int block_length = 0;
    std::string block;
    if (!fields.TakeNumber(3, &block_length)) return FormatError(ctx, "-no notification length");
    if (!fields.Take(size_t(block_length), &block) || !StoreNotificationBlock(ctx, block))
      return FormatError(ctx, "-no notification");
    AgentCommand notification;
    notification.kind = AgentCommandKind::kSetNotification;
    // Starts at block_start, so the three length digits travel in front of the block.
    notification.payload = text.substr(block_start, fields.position() - block_start);
    SendAgentCommand(ctx, notification);
  }

  SendSmtpSecuritySettings(ctx);
  SendReportSettings(ctx);

  AgentCommand set_server;
  set_server.kind = AgentCommandKind::kSetServer;
  PortChangePayload(std::to_string(agent_port), &set_server.payload);
  // This goes out before "Port Number" changes, because later messages are aimed at the stored
  // port. The refresh follows the write and the pause, and so uses the new port.
  SendAgentCommand(ctx, set_server);
  ini.WriteInt(kIniPortNumber, agent_port);
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
  AgentCommand refresh;
  refresh.kind = AgentCommandKind::kRefresh;
  SendAgentCommand(ctx, refresh);
  ctx->progress.Close();
  return true;
}

}  // namespace tally
