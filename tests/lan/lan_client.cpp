/*
 * Drives a server from a test over real TCP: whole HTTP calls, raw byte exchanges and a WebSocket
 * session. Calls look blocking, but reads are started asynchronously and their handlers run while
 * the calling thread turns the io_context, which is what lets a silent server end in a timeout
 * instead of a hang. Connecting, the WebSocket handshake and its sends block without that limit.
 * The live client also holds a queue of frames set aside while it waited for a probe answer, and
 * receiving drains that queue before it touches the socket.
 */
#include "lan_client.h"

#include <chrono>
#include <deque>
#include <stdexcept>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace calmora::lan::testing {

namespace {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

constexpr auto kPatience = std::chrono::seconds(10);

// Runs the io_context until `done` or the patience runs out.
void run_until(net::io_context& io, const bool& done, const char* what) {
  // An io_context that ran out of work stays stopped, and later run calls would return at once
  // without this.
  io.restart();
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done && std::chrono::steady_clock::now() < deadline) io.run_one_for(std::chrono::milliseconds(50));
  if (!done) throw std::runtime_error(std::string("timed out: ") + what);
}

std::string lower(std::string text) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

tcp::socket connect(net::io_context& io, const std::string& host, std::uint16_t port, const std::string& from = "") {
  tcp::socket socket(io);
  // Binding needs an open socket, so this path opens it first, as IPv4; port 0 lets the system
  // pick a free local port. Without `from`, connect opens the socket itself.
  if (!from.empty()) {
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(net::ip::make_address(from), 0));
  }
  socket.connect(tcp::endpoint(net::ip::make_address(host), port));
  return socket;
}
}  // namespace

HttpReply http_call(std::uint16_t port, const std::string& method, const std::string& target,
                    const std::optional<std::string>& body, const Headers& headers, const std::string& host,
                    const std::string& from) {
  net::io_context io;
  tcp::socket socket = connect(io, host, port, from);
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, host + ":" + std::to_string(port));
  // insert adds a field even if the name is already there, so repeated headers all go out.
  for (const auto& [name, value] : headers) request.insert(name, value);
  if (body) {
    request.body() = *body;
    request.set(http::field::content_type, "application/json");
  }
  // Must follow the body, since it derives Content-Length from it.
  request.prepare_payload();
  // Written while reading: the server may answer before it has read the body.
  http::async_write(socket, request, [](beast::error_code, std::size_t) {});
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // 64 * 1024 * 1024 is 67108864 bytes, above the default limit of Beast's response parser.
  parser.body_limit(64 * 1024 * 1024);
  bool done = false;
  beast::error_code failure;
  http::async_read(socket, buffer, parser, [&](beast::error_code error, std::size_t) {
    failure = error;
    done = true;
  });
  run_until(io, done, "HTTP response");
  if (failure) throw std::runtime_error("HTTP read failed: " + failure.message());
  HttpReply reply;
  reply.status = parser.get().result_int();
  for (const auto& field : parser.get()) {
    // Names are lowered to suit HttpReply::header, which compares exactly. When a field repeats,
    // the last value wins.
    reply.headers[lower(std::string(field.name_string()))] = std::string(field.value());
  }
  reply.body = parser.get().body();
  return reply;
}

std::string raw_exchange(std::uint16_t port, const std::string& bytes) {
  net::io_context io;
  tcp::socket socket = connect(io, "127.0.0.1", port);
  net::async_write(socket, net::buffer(bytes), [](beast::error_code, std::size_t) {});
  std::string received;
  bool done = false;
  std::array<char, 4096> chunk{};
  std::function<void()> read_more = [&] {
    socket.async_read_some(net::buffer(chunk), [&](beast::error_code error, std::size_t count) {
      received.append(chunk.data(), count);
      // The server's close arrives as an error too (end of file), so any error ends the exchange
      // normally and what was received is returned.
      if (error) {
        done = true;
        return;
      }
      read_more();
    });
  };
  read_more();
  run_until(io, done, "connection end");
  return received;
}

struct RawConnection::Impl {
  net::io_context io;
  tcp::socket socket{io};
  std::string received;
  bool closed = false;
  bool reading = false;
  std::array<char, 4096> chunk{};

  void read_more() {
    reading = true;
    socket.async_read_some(net::buffer(chunk), [this](beast::error_code error, std::size_t count) {
      received.append(chunk.data(), count);
      if (error) {
        closed = true;
        return;
      }
      read_more();
    });
  }
};

RawConnection::RawConnection(std::uint16_t port, const std::string& host) : impl_(std::make_unique<Impl>()) {
  impl_->socket.connect(tcp::endpoint(net::ip::make_address(host), port));
}

RawConnection::~RawConnection() {
  beast::error_code ignored;
  impl_->socket.close(ignored);
}

void RawConnection::write(const std::string& bytes) { net::write(impl_->socket, net::buffer(bytes)); }

std::optional<std::string> RawConnection::read_until_closed(std::chrono::milliseconds patience) {
  // Starts the read chain once. After a timeout a read is still pending on `chunk`, so a second
  // call carries on with it, and the result holds everything since the first read.
  if (!impl_->reading) impl_->read_more();
  impl_->io.restart();
  auto deadline = std::chrono::steady_clock::now() + patience;
  while (!impl_->closed && std::chrono::steady_clock::now() < deadline) {
    impl_->io.run_one_for(std::chrono::milliseconds(10));
  }
  if (!impl_->closed) return std::nullopt;
  return impl_->received;
}

struct LiveClient::Impl {
  net::io_context io;
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;
  std::deque<LiveClient::Frame> kept;
};

namespace {
constexpr const char* kProbe = R"({"type":"probe","sessionId":"probe"})";

bool is_probe_answer(const LiveClient::Frame& frame) {
  // The closed test comes first because a closed frame has empty text, which would not parse as
  // JSON.
  return !frame.closed && frame.json().value("detail", "") == "unknown message type probe";
}
}  // namespace

LiveClient::LiveClient(std::uint16_t port, const std::string& target, const Headers& headers)
    : impl_(std::make_unique<Impl>()) {
  beast::get_lowest_layer(impl_->ws) = connect(impl_->io, "127.0.0.1", port);
  // Set before the handshake, because the decorator adds the headers to the upgrade request.
  impl_->ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
    for (const auto& [name, value] : headers) request.insert(name, value);
  }));
  impl_->ws.read_message_max(64 * 1024 * 1024);
  impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target);
}

LiveClient::~LiveClient() {
  beast::error_code ignored;
  // Drops the TCP connection without a WebSocket close handshake; the error is swallowed so that
  // the destructor cannot throw.
  beast::get_lowest_layer(impl_->ws).close(ignored);
}

void LiveClient::send(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(net::buffer(text));
}

void LiveClient::keep_alive() {
  send(kProbe);
  // Frames go to a local queue first: receive() takes from `kept`, so putting them straight back
  // there would return the same frame forever. Frames kept earlier pass through here as well, so
  // with A kept and B arriving before the answer, `kept` ends as A, B.
  std::deque<Frame> arrived;
  for (;;) {
    Frame frame = receive();
    if (is_probe_answer(frame)) break;
    arrived.push_back(std::move(frame));
    // No answer can follow a close, so the loop stops, and the closed frame is kept last for a
    // later receive().
    if (arrived.back().closed) break;
  }
  impl_->kept.insert(impl_->kept.end(), arrived.begin(), arrived.end());
}

LiveClient::Frame LiveClient::receive(bool keep_pings) {
  if (!impl_->kept.empty()) {
    Frame frame = std::move(impl_->kept.front());
    impl_->kept.pop_front();
    return frame;
  }
  for (;;) {
    bool done = false;
    beast::error_code failure;
    // async_read appends to the buffer, so the previous message must be removed or its text would
    // precede the new one.
    impl_->buffer.consume(impl_->buffer.size());
    impl_->ws.async_read(impl_->buffer, [&](beast::error_code error, std::size_t) {
      failure = error;
      done = true;
    });
    run_until(impl_->io, done, "live frame");
    Frame frame;
    if (failure) {
      // Any read failure counts as a close. The code and reason come from the server's close
      // frame, and the code stays 0 if none came.
      frame.closed = true;
      frame.close_code = impl_->ws.reason().code;
      frame.close_reason = std::string(impl_->ws.reason().reason.c_str());
      return frame;
    }
    frame.text = beast::buffers_to_string(impl_->buffer.data());
    if (!keep_pings && frame.json().value("type", "") == "ping") continue;
    return frame;
  }
}

Json LiveClient::next() {
  Frame frame = receive();
  if (frame.closed) {
    throw std::runtime_error("connection closed: " + std::to_string(frame.close_code) + " " + frame.close_reason);
  }
  return frame.json();
}

bool LiveClient::nothing_before_probe_answer() {
  send(kProbe);
  // Frames already kept count as arriving earlier, so they give false; pings are skipped. The
  // frame looked at is consumed either way.
  return is_probe_answer(receive());
}

}  // namespace calmora::lan::testing
