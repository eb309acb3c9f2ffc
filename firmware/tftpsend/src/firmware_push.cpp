// The transfer keeps the peer as RFC 1350's transfer identifiers have it: the first valid
// reply must come from the device's address and fixes the peer's port; a datagram from any
// other address or port gets an ERROR "unknown transfer ID" and changes nothing.
#include "firmware_push.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "common/scoped_file.h"
#include "tftp_packets.h"
#include "tftpsend/tftpsend_api.h"
#include "transfer_settings.h"
#include "udp_endpoint.h"

namespace tftpsend {

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait, so that a cancel is seen within this time even during a long wait.
constexpr int kCancelSliceMs = 100;
constexpr int32_t kLargestFile = INT32_MAX;   // the size counter is 32-bit

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

class Transfer {
 public:
  Transfer(ScopedFile file, const sockaddr_in& device, const TransferSettings& settings,
           const PushWatch& watch)
      : file_(std::move(file)), device_(device), settings_(settings), watch_(watch) {}

  int32_t Run(const Packet& write_request);

 private:
  enum class Step { kGoOn, kComplete, kFailed, kFileError, kDeviceError };

  bool Cancelled() const {
    return watch_.cancel != nullptr && __atomic_load_n(watch_.cancel, __ATOMIC_RELAXED) != 0;
  }
  void ArmDeadline() { deadline_ = Clock::now() + std::chrono::milliseconds(settings_.ack_wait_ms); }
  int MsLeft() const {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count());
  }
  const sockaddr_in& Target() const { return peer_fixed_ ? peer_ : device_; }

  Step Handle(const uint8_t* datagram, size_t length, const sockaddr_in& from);
  bool FromPeer(const sockaddr_in& from) const;
  Step SendNextBlock();
  Step Stale();
  Step Retry();

  ScopedFile file_;
  const sockaddr_in device_;
  const TransferSettings settings_;
  const PushWatch watch_;
  UdpEndpoint endpoint_;
  sockaddr_in peer_{};
  bool peer_fixed_ = false;
  Packet last_packet_;
  uint16_t expected_ack_ = 0;
  int retries_ = 0;
  int stale_acks_ = 0;
  long last_data_length_ = -1;   // -1 until the first DATA block is sent
  int64_t sent_bytes_ = 0;
  Clock::time_point deadline_;
};

int32_t Transfer::Run(const Packet& write_request) {
  if (!endpoint_.Open()) return TFTPSEND_FAILED;
  last_packet_ = write_request;
  // A failed send is not reported here: the missing ACK leads to time-outs and resends.
  endpoint_.Send(last_packet_, device_, settings_.request_send_wait_ms);
  ArmDeadline();
  uint8_t datagram[kPacketBufferSize];
  for (;;) {
    if (Cancelled()) return TFTPSEND_CANCELLED;
    const int left = MsLeft();
    Step step = Step::kGoOn;
    if (left <= 0) {
      step = Retry();
    } else {
      sockaddr_in from{};
      const int got = endpoint_.Receive(datagram, sizeof datagram, &from,
                                        left < kCancelSliceMs ? left : kCancelSliceMs);
      if (got == kReceiveTimedOut || got == kReceivedNothing) continue;
      if (got < 0) return TFTPSEND_FAILED;
      step = Handle(datagram, static_cast<size_t>(got), from);
    }
    switch (step) {
      case Step::kGoOn: break;
      case Step::kFailed: return TFTPSEND_FAILED;
      case Step::kFileError: return TFTPSEND_NO_FILE;
      case Step::kDeviceError: return TFTPSEND_DEVICE_ERROR;
      case Step::kComplete:
        std::this_thread::sleep_for(std::chrono::milliseconds(settings_.end_pause_ms));
        return TFTPSEND_DONE;
    }
  }
}

// Before the first valid reply any port of the device's address may answer (the device's
// transfer port is not known yet); afterwards only that one address and port.
bool Transfer::FromPeer(const sockaddr_in& from) const {
  if (peer_fixed_) return SameEndpoint(from, peer_);
  return from.sin_addr.s_addr == device_.sin_addr.s_addr;
}

Transfer::Step Transfer::Handle(const uint8_t* datagram, size_t length, const sockaddr_in& from) {
  if (!FromPeer(from)) {
    endpoint_.Send(BuildError(kErrorUnknownTransfer, "Unknown transfer ID"), from, 0);
    return Step::kGoOn;
  }
  const Reply reply = ReadReply(datagram, length);
  if (reply.kind == Reply::kOther) return Step::kGoOn;
  if (!peer_fixed_) {
    peer_ = from;
    peer_fixed_ = true;
  }
  if (reply.kind == Reply::kError) return Step::kDeviceError;
  // Lock-step: only the block just sent moves the transfer on. Block numbers wrap from
  // 65535 to 0, so "newer" cannot be told from "older" by size; any other number is old.
  if (reply.number != expected_ack_) return Stale();
  return SendNextBlock();
}

Transfer::Step Transfer::SendNextBlock() {
  // A DATA block shorter than 512 bytes ended the file, and its ACK ends the transfer.
  if (last_data_length_ >= 0 && last_data_length_ < static_cast<long>(kBlockSize))
    return Step::kComplete;
  uint8_t block[kBlockSize];
  const size_t length = std::fread(block, 1, sizeof block, file_.get());
  if (length < sizeof block && std::ferror(file_.get())) return Step::kFileError;
  const uint16_t number = static_cast<uint16_t>(expected_ack_ + 1);
  last_packet_ = BuildData(number, block, length);
  endpoint_.Send(last_packet_, peer_, settings_.data_send_wait_ms);
  expected_ack_ = number;
  last_data_length_ = static_cast<long>(length);
  sent_bytes_ += static_cast<int64_t>(length);
  if (watch_.sent != nullptr)
    __atomic_store_n(watch_.sent, static_cast<int32_t>(sent_bytes_), __ATOMIC_RELAXED);
  retries_ = 0;
  stale_acks_ = 0;
  ArmDeadline();
  return Step::kGoOn;
}

// The first old ACK is ignored (a duplicate crossing our DATA on the wire); the second one
// means the device missed our last packet.
Transfer::Step Transfer::Stale() {
  if (++stale_acks_ < 2) return Step::kGoOn;
  stale_acks_ = 0;
  return Retry();
}

Transfer::Step Transfer::Retry() {
  if (++retries_ > settings_.max_retries) return Step::kFailed;
  endpoint_.Send(last_packet_, Target(), settings_.request_send_wait_ms);
  ArmDeadline();
  return Step::kGoOn;
}

bool ParseDeviceAddress(const char* text, uint16_t port, sockaddr_in* out) {
  *out = sockaddr_in{};
  out->sin_family = AF_INET;
  out->sin_port = htons(port);
  return inet_pton(AF_INET, text, &out->sin_addr) == 1;
}

}  // namespace

int32_t FirmwarePush(const char* local_path, const char* address, const char* remote_name,
                     const PushWatch& watch) {
  if (local_path == nullptr) return TFTPSEND_NO_FILE;
  ScopedFile file = OpenScopedFile(local_path, "rb");
  if (file == nullptr) return TFTPSEND_NO_FILE;
  struct stat info {};
  if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestFile)
    return TFTPSEND_NO_FILE;
  if (watch.total != nullptr)
    __atomic_store_n(watch.total, static_cast<int32_t>(info.st_size), __ATOMIC_RELAXED);
  if (watch.sent != nullptr) __atomic_store_n(watch.sent, 0, __ATOMIC_RELAXED);

  if (address == nullptr || remote_name == nullptr) return TFTPSEND_FAILED;
  const Packet write_request = BuildWriteRequest(remote_name);
  if (write_request.empty()) return TFTPSEND_FAILED;   // the name does not fit the request
  const TransferSettings settings = ReadTransferSettings();
  sockaddr_in device{};
  if (!ParseDeviceAddress(address, settings.port, &device)) return TFTPSEND_FAILED;
  Transfer transfer(std::move(file), device, settings, watch);
  return transfer.Run(write_request);
}

}  // namespace tftpsend
