/*
 * Sends one request to sway's IPC socket and returns the payload of the reply. Each call opens its
 * own connection and closes it on return, so calls share no state. Failures all come back as
 * nullopt.
 */
#include "platform/linux/sway_ipc.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/log.h"

namespace calmora::platform::linux_desktop {

namespace {

constexpr std::string_view magic = "i3-ipc";
// After the 6 magic bytes come two 4-byte numbers, length and type, which makes 14 bytes.
constexpr std::size_t header_size = magic.size() + 8;
// A tree of a few hundred windows is well under a megabyte.
constexpr std::uint32_t largest_reply = 16u << 20;

// Owns the descriptor and closes it on every return path; copying is deleted because two owners
// would close it twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE could end the
    // process.
    ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads exactly size bytes, since a stream may deliver them in pieces. An early end of the stream
// or a timeout is a failure.
bool read_all(int fd, char* data, std::size_t size) {
  while (size > 0) {
    ssize_t got = recv(fd, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::string> sway_request(const std::string& socket_path, SwayMessage type, std::string_view payload) {
  sockaddr_un address{};
  // The >= keeps one byte for the terminating zero, which the zeroed address already holds.
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_path.data(), socket_path.size());

  Socket socket_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket_fd.get() < 0) return std::nullopt;
  // The limit applies to each send or receive, not to the whole exchange.
  timeval limit{.tv_sec = 1, .tv_usec = 0};
  setsockopt(socket_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(socket_fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::nullopt;
  }

  std::string message(magic);
  auto length = static_cast<std::uint32_t>(payload.size());
  auto kind = static_cast<std::uint32_t>(type);
  message.append(reinterpret_cast<const char*>(&length), 4);  // sway speaks host byte order
  message.append(reinterpret_cast<const char*>(&kind), 4);
  message.append(payload);
  if (!write_all(socket_fd.get(), message.data(), message.size())) return std::nullopt;

  char header[header_size];
  if (!read_all(socket_fd.get(), header, header_size)) return std::nullopt;
  std::uint32_t reply_length = 0, reply_type = 0;
  std::memcpy(&reply_length, header + magic.size(), 4);
  std::memcpy(&reply_type, header + magic.size() + 4, 4);
  // The length is checked before the reply is allocated, so a bad header cannot ask for gigabytes.
  if (std::string_view(header, magic.size()) != magic || reply_type != kind || reply_length > largest_reply) {
    log_warning("sway answered its IPC out of frame");
    return std::nullopt;
  }
  std::string reply(reply_length, '\0');
  if (!read_all(socket_fd.get(), reply.data(), reply.size())) return std::nullopt;
  return reply;
}

}  // namespace calmora::platform::linux_desktop
