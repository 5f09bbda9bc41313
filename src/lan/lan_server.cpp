/*
 * Accepts TCP connections and serves HTTP requests and live WebSocket traffic on one io_context
 * run by two threads. Each accepted socket has its own strand, on which its handlers and timers
 * run, so connection members need no lock; the state shared through LanCore is guarded by the
 * core's lock. An HttpConnection reads, answers and reads again until the connection ends, or
 * hands its socket to a LiveSocket when a GET of /live asks for an upgrade. The owner calls
 * listen_on_first_free and then serve; core and wait_until_saved work only after that.
 */
#include "lan/lan_server.h"

#include <deque>
#include <functional>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "common/log.h"
#include "lan/auth.h"
#include "lan/connection_limits.h"
#include "lan/http_router.h"
#include "lan/live_channel.h"
#include "lan/live_outbox.h"
#include "lan/store_writer.h"

namespace calmora::lan {

namespace {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

constexpr std::size_t kLargestBody = 1024 * 1024;
constexpr std::size_t kLargestLiveMessage = 1024 * 1024;
constexpr std::size_t kLargestHeader = 64 * 1024;
constexpr std::int64_t kRequestReadLimitMs = 30000;
// A client must take each answer or frame within this time; one that stops
// reading would otherwise hold its connection place for good.
constexpr std::int64_t kWriteLimitMs = 30000;
// Frames waiting for a live client that does not read them; beyond this the
// connection is closed.
constexpr std::size_t kMostQueuedLiveBytes = 4 * 1024 * 1024;
constexpr std::int64_t kPingPeriodMs = 5000;
// Four ping periods long (20000 / 5000). Frames of every kind from the client count, control
// frames included.
constexpr std::int64_t kReadIdleLimitMs = 20000;
constexpr std::int64_t kSweepPeriodMs = 15000;
constexpr int kServerThreads = 2;

// A deadline on the server's clock, checked with real-time waits, so that a
// clock moved by a test is noticed as well as the passing of real time.
class ClockTimer {
 public:
  ClockTimer(const net::any_io_executor& executor, const Clock& clock) : timer_(executor), clock_(clock) {}

  // `done(true)` once the clock reaches the deadline; `done(false)` when
  // cancelled or replaced by a newer wait.
  void wait_until(std::int64_t deadline, std::function<void(bool)> done) {
    // The new number outdates the wait before it. Its handler may already be queued as a success,
    // out of reach of a cancel, and then learns from the number that it must report false.
    arm(++generation_, deadline, std::move(done));
  }

  void cancel() {
    ++generation_;
    timer_.cancel();
  }

 private:
  void arm(std::uint64_t generation, std::int64_t deadline, std::function<void(bool)> done) {
    timer_.expires_after(clock_.wait_before_checking(deadline));
    timer_.async_wait([this, generation, deadline, done = std::move(done)](beast::error_code error) mutable {
      if (error || generation != generation_) return done(false);
      if (clock_.now_ms() >= deadline) return done(true);
      // Woken early: waits again under the same number, so a cancel or a newer wait still outdates
      // it.
      arm(generation, deadline, std::move(done));
    });
  }

  net::steady_timer timer_;
  const Clock& clock_;
  std::uint64_t generation_ = 0;
};

// The limit on one read or write of a connection: it moves with every request
// and frame and seldom expires, so moving it costs no timer operation. The
// timer wakes at the deadline it was armed for and looks again until the
// current deadline is reached (then `expired` runs) or lifted.
class SlidingDeadline {
 public:
  // `expired` must not own the connection; the waiting timer keeps it alive.
  SlidingDeadline(const net::any_io_executor& executor, const Clock& clock, std::function<void()> expired)
      : timer_(executor), clock_(clock), expired_(std::move(expired)) {}

  // `owner` is the connection, kept alive while the timer waits.
  void set(std::int64_t at, std::shared_ptr<void> owner) {
    at_ = at;
    active_ = true;
    // A wait already under way is left alone and only the target moves. Armed at 0 for 30000 and
    // set at 12000 to 42000, a wake at 30000 sees 30000 < 42000 and waits on. A target nearer than
    // the armed one would be noticed only at that wake.
    if (!waiting_) arm(std::move(owner));
  }

  // The timer keeps running and holds the owner until it next wakes; stop() lets go sooner.
  void lift() { active_ = false; }

  // Lifts the deadline and ends the wait at once.
  void stop() {
    // Comes last in a connection's life: a set() before the cancelled handler has run would find
    // waiting_ still true and arm nothing.
    active_ = false;
    timer_.cancel();
  }

 private:
  void arm(std::shared_ptr<void> owner) {
    waiting_ = true;
    timer_.expires_after(clock_.wait_before_checking(at_));
    timer_.async_wait([this, owner = std::move(owner)](beast::error_code error) mutable {
      waiting_ = false;
      if (error || !active_) return;
      if (clock_.now_ms() < at_) return arm(std::move(owner));
      active_ = false;
      expired_();
    });
  }

  net::steady_timer timer_;
  const Clock& clock_;
  std::function<void()> expired_;
  std::int64_t at_ = 0;
  bool active_ = false;
  bool waiting_ = false;
};

struct Peer {
  std::string address;
  bool loopback = false;
};

// An IPv4 address wrapped in IPv6 is unwrapped first, so one client has one address text for the
// connection limits and the log. For IPv4 the whole 127 block counts as loopback.
Peer peer_of(net::ip::address address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  }
  bool loopback = address.is_v4() ? address.to_v4().to_bytes()[0] == 127 : address.to_v6().is_loopback();
  return {address.to_string(), loopback};
}

// Holds one of the limited connection places until the connection is gone.
class ConnectionPlace {
 public:
  // Takes no place itself: limits.take must have succeeded for the same peer before. The
  // destructor gives that place back, once, as copying is ruled out.
  ConnectionPlace(ConnectionLimits& limits, Peer peer) : limits_(limits), peer_(std::move(peer)) {}
  ~ConnectionPlace() { limits_.give_back(peer_.address, peer_.loopback); }
  ConnectionPlace(const ConnectionPlace&) = delete;
  ConnectionPlace& operator=(const ConnectionPlace&) = delete;

  const Peer& peer() const { return peer_; }

 private:
  ConnectionLimits& limits_;
  Peer peer_;
};

std::string_view plain(beast::string_view text) { return {text.data(), text.size()}; }

// The ends that connections meet in the normal run of things: the peer
// closed or went away, or this server closed the connection itself (an answer
// without keep-alive, a time limit, the server stopping).
bool is_routine_end(const beast::error_code& error) {
  return error == net::error::eof || error == http::error::end_of_stream || error == websocket::error::closed ||
         error == net::error::operation_aborted || error == net::error::connection_reset ||
         error == net::error::broken_pipe || error == net::error::not_connected;
}

// Logs the failure of accepting, reading or writing a connection: routine ends
// only at the debug level, anything else as a warning.
void log_failure(LanCore& core, const beast::error_code& error, std::string_view what, const std::string& peer) {
  std::string message(what);
  if (!peer.empty()) message += " (" + peer + ")";
  message += ": " + error.message();
  core.connection_failures.report(is_routine_end(error) ? LogLevel::Debug : LogLevel::Warning, message);
}

// Changes ASCII letters only, whatever the locale, which is enough for HTTP header names.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

HeaderList header_list(const http::fields& fields) {
  HeaderList headers;
  for (const auto& field : fields)
    headers.emplace_back(lower_case(plain(field.name_string())), std::string(plain(field.value())));
  return headers;
}

// One live client, from the handshake to finish(). Each pending operation holds a shared pointer
// to the object, so it goes away once finish() has closed the socket and the last handler has
// returned. Outgoing frames pass through enqueue and write_next one at a time; reading, pinging
// and the idle watch run beside them.
class LiveSocket : public std::enable_shared_from_this<LiveSocket> {
 public:
  LiveSocket(tcp::socket socket, LanCore& core, std::shared_ptr<ConnectionPlace> place)
      : ws_(std::move(socket)),
        core_(core),
        place_(std::move(place)),
        ping_timer_(ws_.get_executor(), core.clock),
        idle_timer_(ws_.get_executor(), core.clock),
        write_limit_(ws_.get_executor(), core.clock, [this] { finish(); }) {}

  void accept(http::request<http::string_body> request) {
    ws_.read_message_max(kLargestLiveMessage);
    ws_.auto_fragment(false);
    std::optional<std::string> token;
    // A token in the query wins over the Authorization header. With neither, open_live_connection
    // is given no token.
    auto query = target_query(plain(request.target()));
    if (auto found = query.find("token"); found != query.end()) {
      token = found->second;
    } else if (auto header = request.find(http::field::authorization); header != request.end()) {
      token = bearer_token(plain(header->value()));
    }
    limit_write();
    ws_.async_accept(request, [self = shared_from_this(), token = std::move(token)](beast::error_code error) {
      self->write_limit_.lift();
      if (error) return self->fail(error, "accept a live connection");
      self->greet(token);
    });
  }

 private:
  void greet(const std::optional<std::string>& token) {
    std::weak_ptr<LiveSocket> weak = shared_from_this();
    auto executor = ws_.get_executor();
    // The sink holds a weak pointer, so whoever keeps it does not keep the connection alive.
    // net::post brings each frame onto this connection's strand whichever thread calls, and never
    // runs enqueue inside the call, where the core's lock may be held.
    FrameSink sink = [weak, executor](OutgoingFrame frame) {
      net::post(executor, [weak, frame = std::move(frame)]() mutable {
        if (auto self = weak.lock()) self->enqueue(std::move(frame));
      });
    };
    {
      std::lock_guard hold(core_.lock);
      last_frame_at_ = core_.clock.now_ms();
      // With no number, incoming text is ignored and no pings are sent, but reading still starts
      // and keeps the object alive for a frame the sink may already have posted.
      number_ = open_live_connection(core_.state, token, std::move(sink), last_frame_at_);
    }
    // Runs during a read, whose handler holds the object, so a bare `this` is enough. Without it a
    // client sending only pongs would count as silent.
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { note_frame(); });
    read_next();
    watch_idle();
    if (number_) schedule_ping(last_frame_at_ + kPingPeriodMs);
  }

  void note_frame() { last_frame_at_ = core_.clock.now_ms(); }

  void read_next() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail(error, "read a live frame");
      self->note_frame();
      if (self->ws_.got_text() && self->number_) {
        std::string text = beast::buffers_to_string(self->buffer_.data());
        std::lock_guard hold(self->core_.lock);
        handle_live_text(self->core_.state, *self->number_, text, self->core_.clock.now_ms());
      }
      // The next read appends to the buffer, so this message has to be removed first.
      self->buffer_.consume(self->buffer_.size());
      self->read_next();
    });
  }

  void watch_idle() {
    // Frames do not restart the wait; each wake works out the silence anew. With a frame at 1000
    // the look comes at 21000; if another arrived at 9000, the silence is 12000 and the next look
    // is at 29000.
    idle_timer_.wait_until(last_frame_at_ + kReadIdleLimitMs, [self = shared_from_this()](bool fired) {
      if (!fired || self->finished_) return;
      if (self->core_.clock.now_ms() - self->last_frame_at_ >= kReadIdleLimitMs) return self->finish();
      self->watch_idle();
    });
  }

  void schedule_ping(std::int64_t at) {
    ping_timer_.wait_until(at, [self = shared_from_this()](bool fired) {
      if (!fired || self->finished_) return;
      std::int64_t now = self->core_.clock.now_ms();
      // A text message of the protocol on this socket, not a WebSocket control ping, so it waits
      // in the queue like other frames.
      self->enqueue({OutgoingFrame::Kind::Text, message_text(Message{{"type", "ping"}}, now), 0});
      self->schedule_ping(now + kPingPeriodMs);
    });
  }

  void enqueue(OutgoingFrame frame) {
    if (finished_ || closing_) return;
    // The frame being written has already left the count, so the limit covers waiting text only.
    // Exactly 4194304 bytes still fit; one more gives up the connection.
    if (frame.kind == OutgoingFrame::Kind::Text && queued_bytes_ + frame.text.size() > kMostQueuedLiveBytes) {
      // The client does not read what it is sent: drop its backlog and close.
      core_.connection_failures.report(
          LogLevel::Warning, "closing a live connection whose client does not read (" + place_->peer().address +
                                 ", over " + std::to_string(kMostQueuedLiveBytes / (1024 * 1024)) + " MiB waiting)");
      queue_.clear();
      queued_bytes_ = 0;
      closing_ = true;
      frame = {OutgoingFrame::Kind::Close, "too_slow", kPolicyViolationClose};
    }
    queued_bytes_ += frame.text.size();
    queue_.push_back(std::move(frame));
    // The stream allows one write at a time; while one runs, its completion picks up the queue.
    if (!writing_) write_next();
  }

  void limit_write() { write_limit_.set(core_.clock.now_ms() + kWriteLimitMs, shared_from_this()); }

  void write_next() {
    if (queue_.empty() || finished_) {
      writing_ = false;
      return;
    }
    writing_ = true;
    OutgoingFrame frame = std::move(queue_.front());
    queue_.pop_front();
    queued_bytes_ -= frame.text.size();
    limit_write();
    if (frame.kind == OutgoingFrame::Kind::Close) {
      closing_ = true;
      queue_.clear();
      queued_bytes_ = 0;
      websocket::close_reason reason(static_cast<websocket::close_code>(frame.close_code), frame.text);
      // The write limit is not lifted here, since closing also waits for the client's close frame;
      // finish() ends it.
      ws_.async_close(reason, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->fail(error, "close a live connection");
        self->finish();
      });
      return;
    }
    // A member, because the bytes must stay in place until the write completes.
    outgoing_ = std::move(frame.text);
    ws_.text(true);
    ws_.async_write(net::buffer(outgoing_), [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->write_limit_.lift();
      if (error) return self->fail(error, "write a live frame");
      self->write_next();
    });
  }

  void fail(const beast::error_code& error, std::string_view what) {
    // After finish() the cancelled operations still report errors here; those are not logged.
    if (!finished_) log_failure(core_, error, what, place_->peer().address);
    finish();
  }

  // Several handlers can end up here, so only the first call acts. It takes the core's lock, which
  // no caller here holds. Closing the socket makes pending operations complete with an error, and
  // they then release the object.
  void finish() {
    if (finished_) return;
    finished_ = true;
    queue_.clear();
    ping_timer_.cancel();
    idle_timer_.cancel();
    write_limit_.stop();
    if (number_) {
      std::lock_guard hold(core_.lock);
      end_live_connection(core_.state, *number_);
    }
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close(ignored);
  }

  // Declared before the timers, which take their executor from it during construction.
  websocket::stream<tcp::socket> ws_;
  LanCore& core_;
  std::shared_ptr<ConnectionPlace> place_;
  ClockTimer ping_timer_;
  ClockTimer idle_timer_;
  SlidingDeadline write_limit_;
  beast::flat_buffer buffer_;
  std::deque<OutgoingFrame> queue_;
  std::size_t queued_bytes_ = 0;
  std::string outgoing_;
  std::optional<std::uint64_t> number_;
  std::int64_t last_frame_at_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

// One HTTP client, one request at a time. Pending operations hold the object by shared pointer,
// and the next request is read only after the answer to the last one is written.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(tcp::socket socket, LanCore& core, StoreWriter& writer, std::shared_ptr<ConnectionPlace> place)
      : socket_(std::move(socket)),
        core_(core),
        writer_(writer),
        place_(std::move(place)),
        deadline_(socket_.get_executor(), core.clock, [this] { drop(); }) {}

  void start() { read_request(); }

 private:
  void read_request() {
    // A parser serves a single message, so each request gets a new one. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kLargestHeader);
    parser_->body_limit(kLargestBody);
    // Headers and body must arrive within the limit; a stalled client is dropped.
    drop_after(kRequestReadLimitMs);
    // The limit also covers the wait for the first byte, so a kept-open connection without a new
    // request is dropped after 30 seconds.
    http::async_read_header(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_header(error); });
  }

  void on_header(beast::error_code error) {
    // A declared length over the limit already fails the header read.
    if (error == http::error::body_limit) return refuse_too_large();
    if (error) return fail(error, "read a request");
    const auto& request = parser_->get();
    if (auto length = parser_->content_length(); length && *length > kLargestBody) return refuse_too_large();
    auto expect = request.find(http::field::expect);
    // Such a client holds its body back until it gets this interim answer.
    if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
      auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
      http::async_write(socket_, *interim,
                        [self = shared_from_this(), interim](beast::error_code write_error, std::size_t) {
                          if (write_error) return self->fail(write_error, "write an interim answer");
                          self->read_body();
                        });
      return;
    }
    read_body();
  }

  void read_body() {
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error == http::error::body_limit) return self->refuse_too_large();
      if (error) return self->fail(error, "read a request");
      self->deadline_.lift();
      self->on_request();
    });
  }

  void drop_after(std::int64_t limit_ms) { deadline_.set(core_.clock.now_ms() + limit_ms, shared_from_this()); }

  void on_request() {
    http::request<http::string_body> request = parser_->release();
    const Peer& peer = place_->peer();
    HttpRequest plain_request{std::string(plain(request.method_string())),
                              std::string(plain(request.target())),
                              header_list(request),
                              {},
                              peer.loopback,
                              peer.address};
    if (request.method() == http::verb::get && target_path(plain_request.target) == "/live" &&
        websocket::is_upgrade(request)) {
      // Checked before the upgrade, while a plain HTTP answer is still possible.
      if (auto refusal = refusal_for_source(core_, plain_request)) {
        return send(std::move(*refusal), request.version(), false);
      }
      // The socket moves out, so this object must start no further operation. The place is shared,
      // so the upgraded connection still counts once.
      auto live = std::make_shared<LiveSocket>(std::move(socket_), core_, place_);
      live->accept(std::move(request));
      return;
    }
    plain_request.body = std::move(request.body());
    HttpResponse answer = handle_http_request(core_, plain_request);
    const unsigned version = request.version();
    const bool keep_alive = request.keep_alive();
    if (!answer.after_saving) return send(std::move(answer), version, keep_alive);
    // A change is answered once it is on disk; meanwhile the connection waits
    // without holding the store lock or a server thread.
    const std::uint64_t saved_version = *answer.after_saving;
    writer_.after_saving(
        saved_version, [self = shared_from_this(), answer = std::move(answer), version, keep_alive]() mutable {
          // The callback may run off this connection's strand, so the send is posted back to it.
          net::post(self->socket_.get_executor(), [self, answer = std::move(answer), version, keep_alive]() mutable {
            self->send(std::move(answer), version, keep_alive);
          });
        });
  }

  void refuse_too_large() {
    HttpResponse answer{413, {{"content-type", "application/json"}}, R"({"error":"payload_too_large"})", std::nullopt};
    // This answer does not pass through handle_http_request, so the headers are added here.
    add_cross_origin_headers(header_list(parser_->get()), answer.headers);
    // No new limit is set: sending the refusal and discarding the rest share what is left of the
    // request's 30 seconds. The unread body rules out keeping the connection open.
    auto response = to_beast(std::move(answer), parser_->get().version(), false);
    http::async_write(socket_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      if (error) return self->fail(error, "write an answer");
      // Closing with unread bytes would reset the connection and could destroy
      // the answer before the client reads it: stop sending, then discard what
      // still arrives until the client closes or the read limit runs out.
      beast::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
      self->discard_rest();
    });
  }

  void discard_rest() {
    socket_.async_read_some(net::buffer(discard_), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail(error, "read the rest of a refused request");
      self->discard_rest();
    });
  }

  static std::shared_ptr<http::response<http::string_body>> to_beast(HttpResponse answer, unsigned version,
                                                                     bool keep_alive) {
    auto response =
        std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status), version);
    for (auto& [name, value] : answer.headers) response->insert(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keep_alive);
    // Sets the length header from the body, so it comes after the body is in place.
    response->prepare_payload();
    return response;
  }

  void send(HttpResponse answer, unsigned version, bool keep_alive) {
    auto response = to_beast(std::move(answer), version, keep_alive);
    drop_after(kWriteLimitMs);
    http::async_write(socket_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      self->deadline_.lift();
      if (error) return self->fail(error, "write an answer");
      if (!response->keep_alive()) return self->drop();
      self->read_request();
    });
  }

  void fail(const beast::error_code& error, std::string_view what) {
    log_failure(core_, error, what, place_->peer().address);
    drop();
  }

  // May run again when a cancelled operation reports its error; errors from closing twice are
  // ignored.
  void drop() {
    deadline_.stop();
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  LanCore& core_;
  StoreWriter& writer_;
  std::shared_ptr<ConnectionPlace> place_;
  // The read of a request, then the write of its answer, each within its limit.
  SlidingDeadline deadline_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::array<char, 16 * 1024> discard_{};
};
}  // namespace

struct LanServer::Impl {
  explicit Impl(const Clock& time) : clock(time) {}

  void accept_next() {
    acceptor->async_accept(net::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
      // The acceptor was closed or cancelled; other errors concern one attempt, so accepting goes
      // on.
      if (error == net::error::operation_aborted) return;
      if (error) {
        fail(error, "accept a connection");
      } else {
        admit(std::move(socket));
      }
      accept_next();
    });
  }

  void admit(tcp::socket socket) {
    beast::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    if (error) return fail(error, "accept a connection");
    Peer peer = peer_of(endpoint.address());
    // Once take succeeds, only a ConnectionPlace gives the place back, so no return may come
    // between that and its creation below.
    if (!limits.take(peer.address, peer.loopback)) {
      core->connection_failures.report(
          LogLevel::Debug, "refused a connection (" + peer.address + "): no connection place is left for it");
      socket.close(error);
      return;
    }
    // Answers and live frames are small: send each at once instead of waiting for the
    // peer's acknowledgement of the one before.
    socket.set_option(tcp::no_delay(true), error);
    if (error) log_failure(*core, error, "send small answers at once", peer.address);
    auto place = std::make_shared<ConnectionPlace>(limits, std::move(peer));
    std::make_shared<HttpConnection>(std::move(socket), *core, *writer, std::move(place))->start();
  }

  void fail(const beast::error_code& error, std::string_view what) { log_failure(*core, error, what, {}); }

  void sweep_then_wait() {
    std::int64_t now = clock.now_ms();
    {
      std::lock_guard hold(core->lock);
      sweep_stale(core->state, now);
    }
    // Counted from the start of this sweep; a cancelled wait ends the cycle.
    sweep_timer->wait_until(now + kSweepPeriodMs, [this](bool fired) {
      if (fired) sweep_then_wait();
    });
  }

  const Clock& clock;
  // Declared before `io`: destroying `io` drops the handlers left in it and the connections they
  // hold, and those give their places back here.
  ConnectionLimits limits;
  net::io_context io;
  std::optional<tcp::acceptor> acceptor;
  std::unique_ptr<LanCore> core;
  std::optional<StoreWriter> writer;  // after `core`, which it writes out, so that it ends first
  std::optional<ClockTimer> sweep_timer;
  std::vector<std::thread> threads;
};

LanServer::LanServer(const Clock& clock) : impl_(std::make_unique<Impl>(clock)) {}

LanServer::~LanServer() {
  // The threads must have left run() before the members their handlers use are destroyed. They are
  // joined here, so a server thread must not be the one to destroy the server.
  impl_->io.stop();
  for (auto& thread : impl_->threads) thread.join();
}

std::optional<std::uint16_t> LanServer::listen_on_first_free(const std::vector<std::uint16_t>& candidate_ports) {
  for (std::uint16_t port : candidate_ports) {
    tcp::acceptor acceptor(impl_->io);
    beast::error_code error;
    acceptor.open(tcp::v4(), error);
    // On Linux this lets a restarted server bind while old connections on the port are still in
    // TIME_WAIT.
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(tcp::endpoint(net::ip::address_v4::any(), port), error);
    if (!error) acceptor.listen(128, error);
    if (!error) acceptor.non_blocking(true, error);
    if (error) continue;
    // Asked of the socket, since candidate 0 makes the system choose the port.
    std::uint16_t bound = acceptor.local_endpoint(error).port();
    if (error) continue;
    impl_->acceptor.emplace(std::move(acceptor));
    return bound;
  }
  return std::nullopt;
}

void LanServer::serve(LanState initial, std::function<void()> when_no_phone_left) {
  impl_->core = std::make_unique<LanCore>(std::move(initial), impl_->clock, std::move(when_no_phone_left));
  impl_->writer.emplace(*impl_->core, impl_->core->state.store_version);
  impl_->sweep_timer.emplace(net::make_strand(impl_->io), impl_->clock);
  // Nothing queued here runs until the threads below call io.run(), so the members above are
  // complete before a handler sees them.
  impl_->accept_next();
  net::post(impl_->io, [impl = impl_.get()] { impl->sweep_then_wait(); });
  for (int index = 0; index < kServerThreads; ++index) {
    impl_->threads.emplace_back([impl = impl_.get()] { impl->io.run(); });
  }
}

LanCore& LanServer::core() { return *impl_->core; }

// Blocks the calling thread, so request handlers use StoreWriter::after_saving instead; there are
// only two server threads.
void LanServer::wait_until_saved(std::uint64_t version) { impl_->writer->wait_until_saved(version); }

}  // namespace calmora::lan
