#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace calmora::lan::testing {

using Json = nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  Json json() const { return Json::parse(body); }
  std::string header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

// One request on a fresh connection to `host`, from the local address `from`
// when given (another loopback address such as 127.0.0.2 is another caller).
// Throws when no answer comes within 10 s.
HttpReply http_call(std::uint16_t port, const std::string& method, const std::string& target,
                    const std::optional<std::string>& body = std::nullopt, const Headers& headers = {},
                    const std::string& host = "127.0.0.1", const std::string& from = "");

// Sends raw bytes and answers everything the server sends until it closes.
std::string raw_exchange(std::uint16_t port, const std::string& bytes);

// A bare TCP connection for requests that HTTP clients would not send.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port, const std::string& host = "127.0.0.1");
  ~RawConnection();
  void write(const std::string& bytes);
  // What the server sends until it closes the connection; nullopt when it is
  // still open after `patience`.
  std::optional<std::string> read_until_closed(std::chrono::milliseconds patience = std::chrono::seconds(10));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A WebSocket client of the live channel.
class LiveClient {
 public:
  struct Frame {
    bool closed = false;
    std::string text;
    std::uint16_t close_code = 0;
    std::string close_reason;
    Json json() const { return Json::parse(text); }
  };

  LiveClient(std::uint16_t port, const std::string& target, const Headers& headers = {});
  ~LiveClient();

  void send(const std::string& text);
  // Sends a message and waits until the server has handled it, so that the
  // server's read-idle limit starts again. Messages that arrive meanwhile
  // are kept for receive().
  void keep_alive();
  void send_json(const Json& message) { send(message.dump()); }

  // The next frame; pings are skipped unless asked for. Throws after 10 s.
  Frame receive(bool keep_pings = false);
  // The next message that is not a ping, as JSON; fails the test on a close.
  Json next();
  // Asks the server for an answer and answers whether anything else arrived
  // before it: the server handles a connection's messages in order, so what
  // it queued earlier comes first.
  bool nothing_before_probe_answer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace calmora::lan::testing
