// The mail test peer (sim/mail/mailpeer.py) from a C++ test: a real SMTP server (aiosmtpd)
// and, when asked, a POP3 server, on 127.0.0.1 with free ports, in a process of their own
// that stores every received message in a fresh folder. The tests read the messages back as
// Python's email package parsed them.
//
//   testmail::MailPeer peer(testmail::PeerOptions().Auth("PLAIN"));
//   ASSERT_TRUE(peer.ok()) << peer.error();
//   ... send to peer.host() : peer.smtp_port() as testmail::kUser / testmail::kPassword ...
//   std::vector<testmail::ReceivedMail> mails = peer.Messages();
//
// Certificates come from the CTest fixture "mailpeer" (pelorin_test(... FIXTURES mailpeer)),
// which makes a test CA; TrustTestCa() points mailkit at it.
#pragma once

#include "platform/registry.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testmail {

// The peer's test user (SMTP AUTH and POP), its password and its NTLM domain.
inline constexpr const char* kUser = "mailtest";
inline constexpr const char* kPassword = "Test-Pa55";
inline constexpr const char* kNtlmDomain = "TESTDOM";

// What the peer offers; set with the chained calls:
//   testmail::PeerOptions().SmtpTls("starttls").Auth("PLAIN").Auth("LOGIN")
struct PeerOptions {
  std::string smtp_tls = "none";            // "starttls" (required) or "implicit"
  std::string certificate = "localhost";    // "localhost", "other-host" or "untrusted"
  std::vector<std::string> auth;            // "PLAIN", "LOGIN", "NTLM"; any makes AUTH required
  std::vector<std::string> refused_recipients;  // RCPT TO answered 550
  std::vector<std::string> refused_senders;     // MAIL FROM answered 553
  bool pop = false;                         // run the POP3 server too
  std::string pop_tls = "none";             // "stls" (required) or "implicit"
  bool apop = false;                        // greeting with a time stamp; APOP taken
  bool pop_before_smtp = false;             // MAIL FROM only after a POP login from that
                                            // client address (within 300 s)
  bool hold_replies = false;                // each DATA answered only once released

  PeerOptions& SmtpTls(std::string mode) { smtp_tls = std::move(mode); return *this; }
  PeerOptions& Certificate(std::string name) { certificate = std::move(name); return *this; }
  PeerOptions& Auth(std::string mechanism) { auth.push_back(std::move(mechanism)); return *this; }
  PeerOptions& RefuseRecipient(std::string address) {
    refused_recipients.push_back(std::move(address));
    return *this;
  }
  PeerOptions& RefuseSender(std::string address) {
    refused_senders.push_back(std::move(address));
    return *this;
  }
  PeerOptions& Pop(std::string tls = "none") {
    pop = true;
    pop_tls = std::move(tls);
    return *this;
  }
  PeerOptions& Apop() {
    pop = apop = true;
    return *this;
  }
  PeerOptions& PopBeforeSmtp() {
    pop = pop_before_smtp = true;
    return *this;
  }
  // The sender waits for each message's "250" until ReleaseThrough() reaches its number, so a
  // test sees the sender's state while it mails.
  PeerOptions& HoldReplies() {
    hold_replies = true;
    return *this;
  }
};

struct Attachment {
  std::string name;  // as the email package decodes it (UTF-8)
  std::string data;  // the decoded bytes
};

struct ReceivedMail {
  std::string folder;
  std::string mail_from;                 // envelope; empty for the null sender
  std::vector<std::string> rcpt_to;      // envelope
  int session = 0;                       // SMTP session (connection) number
  bool tls = false;                      // the session was encrypted
  std::string auth_user;                 // empty without AUTH; NTLM: "DOMAIN\user"
  std::string subject;                   // decoded (RFC 2047), UTF-8
  std::vector<std::pair<std::string, std::string>> headers;  // decoded, in order
  std::string body;                      // the text part's bytes, transfer encoding undone
  std::vector<Attachment> attachments;
  std::string defects;                   // what the email package found wrong; empty if none
  std::string raw;                       // the message as received

  // The first header of that name (case-blind), or empty.
  std::string Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
        return value;
      }
    }
    return std::string();
  }
};

namespace detail {

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

inline ReceivedMail ReadMail(const std::string& folder) {
  ReceivedMail mail;
  mail.folder = folder;
  for (const std::string& line : Lines(ReadWhole(folder + "/envelope"))) {
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "mail_from") mail.mail_from = value;
    if (key == "rcpt_to") mail.rcpt_to.push_back(value);
    if (key == "session") mail.session = std::atoi(value.c_str());
    if (key == "tls") mail.tls = value == "yes";
    if (key == "auth") mail.auth_user = value == "-" ? "" : value;
  }
  mail.subject = ReadWhole(folder + "/subject");
  for (const std::string& line : Lines(ReadWhole(folder + "/headers"))) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) mail.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  mail.body = ReadWhole(folder + "/body");
  const int count = std::atoi(ReadWhole(folder + "/attachments").c_str());
  for (int i = 1; i <= count; ++i) {
    const std::string base = folder + "/attachment-" + std::to_string(i);
    mail.attachments.push_back({ReadWhole(base + ".name"), ReadWhole(base + ".data")});
  }
  mail.defects = ReadWhole(folder + "/defects");
  mail.raw = ReadWhole(folder + "/message.eml");
  return mail;
}

}  // namespace detail

class MailPeer {
 public:
  explicit MailPeer(PeerOptions options = {}) { Start(options); }
  ~MailPeer() {
    Stop();
    std::error_code ignored;
    if (!store_.empty() && std::getenv("PELORIN_KEEP_MAIL_STORE") == nullptr) {
      std::filesystem::remove_all(store_, ignored);
    }
  }
  MailPeer(const MailPeer&) = delete;
  MailPeer& operator=(const MailPeer&) = delete;

  bool ok() const { return smtp_port_ > 0; }
  const std::string& error() const { return error_; }
  const char* host() const { return "127.0.0.1"; }
  int smtp_port() const { return smtp_port_; }
  int pop_port() const { return pop_port_; }
  const std::string& store() const { return store_; }

  // Every message received so far, in order of arrival.
  std::vector<ReceivedMail> Messages() const {
    std::vector<std::string> folders;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(store_ + "/messages", ignored)) {
      folders.push_back(entry.path().string());
    }
    std::sort(folders.begin(), folders.end());
    std::vector<ReceivedMail> mails;
    for (const std::string& folder : folders) mails.push_back(detail::ReadMail(folder));
    return mails;
  }

  // "<session> connect|ehlo|starttls|auth MECH USER ok|refused|mail ADDR ok|rcpt ..|data N|
  //  noop|quit|close" in order.
  std::vector<std::string> SmtpEvents() const { return detail::Lines(detail::ReadWhole(store_ + "/smtp-events")); }
  // "USER|APOP <user> <client> ok|refused" per POP login.
  std::vector<std::string> PopLogins() const { return detail::Lines(detail::ReadWhole(store_ + "/pop-logins")); }
  // "<client> connect|stls|quit" per POP session step.
  std::vector<std::string> PopEvents() const { return detail::Lines(detail::ReadWhole(store_ + "/pop-events")); }

  // With HoldReplies(): answers the held messages numbered up to count (from 1, in order of
  // arrival). Written whole, then renamed, so the peer never reads half a number.
  void ReleaseThrough(int count) {
    const std::string work = store_ + "/.released";
    { std::ofstream(work, std::ios::trunc) << count << "\n"; }
    std::error_code ignored;
    std::filesystem::rename(work, store_ + "/released", ignored);
  }

  // The fixture's certificate folder and its test CA.
  static std::string CertificateFolder() { return PELORIN_MAIL_PEER_DIR; }
  static std::string CaFile() { return CertificateFolder() + "/ca.pem"; }
  // Makes mailkit (in this process and its children) trust the test CA besides the system
  // store.
  static void TrustTestCa() { setenv("PELORIN_MAIL_CA_FILE", CaFile().c_str(), 1); }
  // The installation's choice that lets a login go over a connection without TLS (in the
  // machine hive of the installation the process uses: a test installation's own).
  static void AllowLoginsInClear() {
    plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Mail Login Without TLS", 1);
  }

 private:
  void Start(const PeerOptions& options) {
    std::error_code ignored;
    std::string pattern =
        (std::filesystem::temp_directory_path(ignored) / "pelorin-mailpeer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error_ = "no store folder";
      return;
    }
    store_ = pattern;
    const std::string ready = store_ + "/ready";
    std::vector<std::string> args = {PELORIN_SYSTEM_PYTHON, PELORIN_MAIL_PEER_SCRIPT, "serve",
                                     "--store", store_, "--ready", ready,
                                     "--parent", std::to_string(getpid())};
    const std::string certificate = CertificateFolder() + "/" + options.certificate;
    if (options.smtp_tls != "none" || options.pop_tls != "none") {
      args.insert(args.end(), {"--cert", certificate + ".pem", "--key", certificate + ".key"});
    }
    args.insert(args.end(), {"--smtp-tls", options.smtp_tls, "--pop-tls", options.pop_tls});
    for (const std::string& mechanism : options.auth) args.insert(args.end(), {"--auth", mechanism});
    for (const std::string& address : options.refused_recipients) {
      args.insert(args.end(), {"--refuse-recipient", address});
    }
    for (const std::string& address : options.refused_senders) {
      args.insert(args.end(), {"--refuse-sender", address});
    }
    if (options.pop) args.push_back("--pop");
    if (options.apop) args.push_back("--apop");
    if (options.pop_before_smtp) args.push_back("--pop-before-smtp");
    if (options.hold_replies) args.push_back("--hold-replies");
    Spawn(args, store_ + "/peer.log");
    if (pid_ > 0) WaitUntilReady(ready);
  }

  void Spawn(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      pid_ = pid;
    } else {
      error_ = std::string("cannot start ") + argv[0];
    }
    posix_spawn_file_actions_destroy(&actions);
  }

  void WaitUntilReady(const std::string& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(ready)) {
        for (const std::string& line : detail::Lines(detail::ReadWhole(ready))) {
          if (line.rfind("smtp_port ", 0) == 0) smtp_port_ = std::atoi(line.c_str() + 10);
          if (line.rfind("pop_port ", 0) == 0) pop_port_ = std::atoi(line.c_str() + 9);
        }
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        error_ = "the mail peer ended: " + detail::ReadWhole(store_ + "/peer.log");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "the mail peer did not start in time: " + detail::ReadWhole(store_ + "/peer.log");
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 250; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  std::string store_;
  std::string error_;
  pid_t pid_ = 0;
  int smtp_port_ = 0;
  int pop_port_ = 0;
};

}  // namespace testmail
