/*
 * Starts a real browser with a throwaway profile, has it open one address and reports whether its
 * policy refused it. Chromium prints the page it ended up with and exits, so its output is
 * searched for the refusal. Firefox stays open and is driven over a local socket, where the
 * refusal arrives as a navigation error. Both paths start from the same PageRequest and must
 * finish within its limit.
 */
#include "blocker/browser_probe.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>  // Boost 1.74 with C++20 needs std::exchange before Asio

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include "platform/bounded_program.h"
#include "platform/file_access.h"

namespace calmora::blocker {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;

// Chromium's and Firefox's own words for an address their policies refuse.
constexpr const char* kChromiumRefusal = "ERR_BLOCKED_BY_ADMINISTRATOR";
// Looked for inside the message of a navigation error.
constexpr const char* kFirefoxRefusal = "e=blockedByPolicy";

// 32 MiB, the largest message length that receive() accepts.
constexpr std::size_t kMaxMessage = 32u << 20;

// A missing file reads as empty text; marionette_port relies on this while Firefox has not yet
// written its port.
std::string read_text(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

// Port 0 stands for no explicit port: example.com alone, or example.com:8080 with port 8080.
std::string address_of(const PageRequest& request) {
  return request.port == 0 ? request.host : request.host + ":" + std::to_string(request.port);
}

// Fractions are cut off: 1500 ms reads as "1 s".
std::string seconds(std::chrono::milliseconds limit) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s";
}

PageVisit failed(std::string why) { return {PageOutcome::Failed, std::move(why)}; }

// The browser's last words, for a failure's description.
std::string last_output_line(const std::filesystem::path& output) {
  std::istringstream lines(read_text(output));
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    // Blank lines are passed over so that they cannot hide the last real message.
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  }
  constexpr std::size_t kMaxLength = 300;
  if (last.size() > kMaxLength) last = last.substr(0, kMaxLength) + "…";
  return last.empty() ? "" : " (" + last + ")";
}

// The resolver rule sends the host to this computer, while the URL keeps the host's name, which is
// what the block list is matched against. Since --dump-dom makes Chromium print the page and exit,
// waiting for the process to end is waiting for the answer.
PageVisit visit_with_chromium(const PageRequest& request) {
  std::string loopback = request.port == 0 ? "127.0.0.1" : "127.0.0.1:" + std::to_string(request.port);
  std::vector<std::string> arguments = {request.executable.string(),
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--no-default-browser-check",
                                        "--disable-background-networking",
                                        "--user-data-dir=" + (request.scratch / "profile").string(),
                                        "--host-resolver-rules=MAP " + request.host + " " + loopback,
                                        "--dump-dom",
                                        "http://" + address_of(request) + "/"};
  // Chromium's sandbox refuses to run as root.
  if (platform::running_as_root()) arguments.insert(arguments.begin() + 1, "--no-sandbox");
  auto output = request.scratch / "output";
  platform::BoundedProgram browser(arguments, output);
  if (!browser.started()) return failed(request.executable.string() + " did not start: " + browser.start_error());
  if (!browser.wait_for(request.limit)) {
    return failed(request.executable.string() + " gave no answer within " + seconds(request.limit));
  }
  // Read only after the process has ended, so the dump is complete.
  std::string answer = read_text(output);
  if (answer.find(kChromiumRefusal) != std::string::npos) return {PageOutcome::RefusedByPolicy, kChromiumRefusal};
  return {PageOutcome::NotRefused, std::move(answer)};
}

// Firefox's remote-control protocol: JSON messages, each after its length and
// a colon; a command is [0, id, name, parameters], its answer
// [1, id, error, result].
class Marionette {
 public:
  // The deadline is one point in time for the whole conversation: a slow connection leaves less
  // time for the commands after it.
  explicit Marionette(Clock::time_point deadline) : deadline_(deadline), socket_(io_) {}

  bool connect(std::uint16_t port) {
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    return finish([&](auto done) { socket_.async_connect(endpoint, done); });
  }

  // Bytes beyond the current message stay in the buffer: from `5:[1,2]2:{}` this call returns
  // [1,2] and leaves `2:{}` for the next.
  std::optional<Json> receive() {
    auto colon = buffer_.find(':');
    while (colon == std::string::npos) {
      // A length prefix is short, so more than 16 bytes without a colon means this is not the
      // expected protocol.
      if (buffer_.size() > 16 || !read_more(1)) return std::nullopt;
      colon = buffer_.find(':');
    }
    std::size_t length = 0;
    for (char digit : buffer_.substr(0, colon)) {
      // Testing the length before each further digit stops a long run of digits from overflowing
      // it; the test after the loop catches a last digit that passes the limit.
      if (digit < '0' || digit > '9' || length > kMaxMessage) return std::nullopt;
      length = length * 10 + static_cast<std::size_t>(digit - '0');
    }
    buffer_.erase(0, colon + 1);
    if (length > kMaxMessage) return std::nullopt;
    while (buffer_.size() < length) {
      if (!read_more(length - buffer_.size())) return std::nullopt;
    }
    Json message = Json::parse(buffer_.substr(0, length), nullptr, false);
    buffer_.erase(0, length);
    if (message.is_discarded()) return std::nullopt;
    return message;
  }

  // The answer's [error, result], or nothing when the connection failed.
  std::optional<std::pair<Json, Json>> command(const std::string& name, const Json& parameters) {
    int id = next_id_++;
    std::string text = Json::array({0, id, name, parameters}).dump();
    std::string message = std::to_string(text.size()) + ":" + text;
    if (!finish([&](auto done) { asio::async_write(socket_, asio::buffer(message), done); })) return std::nullopt;
    // Messages that are not the answer to this id are dropped. The wait ends with the right
    // answer, a broken connection or the deadline.
    for (;;) {
      auto answer = receive();
      if (!answer) return std::nullopt;
      if (answer->is_array() && answer->size() == 4 && (*answer)[1] == id) {
        return std::make_pair((*answer)[2], (*answer)[3]);
      }
    }
  }

 private:
  bool read_more(std::size_t at_least) {
    return finish([&](auto done) {
      asio::async_read(socket_, asio::dynamic_buffer(buffer_), asio::transfer_at_least(at_least), done);
    });
  }

  // Runs one operation until it completes or the deadline passes.
  template <typename Start>
  bool finish(Start start) {
    // The handler writes to these locals, and the operations use buffers owned by the callers, so
    // this function must not return before the handler has run.
    bool completed = false;
    boost::system::error_code outcome;
    start([&](const boost::system::error_code& error, auto&&...) {
      completed = true;
      outcome = error;
    });
    // An io_context that has run out of work stays stopped, and without the restart the next
    // operation would return at once without running.
    io_.restart();
    io_.run_until(deadline_);
    if (completed) return !outcome;
    boost::system::error_code ignored;
    // Closing the socket aborts the pending operation. The second run then delivers its handler
    // while the locals it refers to still exist. The connection cannot be used after a timeout.
    socket_.close(ignored);
    io_.restart();
    io_.run();
    return false;
  }

  Clock::time_point deadline_;
  // Must be declared before the socket, which is built on it and has to be destroyed first.
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::string buffer_;
  int next_id_ = 1;
};

// Preferences of the throwaway profile: Marionette on a free port, the host
// answered by this computer, and as little talk to the outside as may be.
std::string firefox_preferences(const std::string& host) {
  const std::pair<const char*, std::string> preferences[] = {
      {"marionette.port", "0"},
      {"network.dns.localDomains", Json(host).dump()},
      {"network.proxy.type", "0"},
      {"dom.security.https_first", "false"},
      {"dom.security.https_first_schemeless", "false"},
      {"browser.shell.checkDefaultBrowser", "false"},
      {"browser.startup.page", "0"},
      {"browser.aboutwelcome.enabled", "false"},
      {"datareporting.policy.dataSubmissionEnabled", "false"},
      {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
      {"app.update.disabledForTesting", "true"},
      {"app.normandy.enabled", "false"},
      {"network.captive-portal-service.enabled", "false"},
      {"network.connectivity-service.enabled", "false"},
      {"browser.safebrowsing.update.enabled", "false"},
      {"extensions.update.enabled", "false"},
  };
  std::string text;
  // Values are written as they are, as JavaScript literals, giving lines like
  // user_pref("network.proxy.type", 0); so a text must bring its own quotes, which is why the host
  // goes through Json.
  for (const auto& [name, value] : preferences) text += "user_pref(\"" + std::string(name) + "\", " + value + ");\n";
  return text;
}

std::optional<std::uint16_t> marionette_port(const std::filesystem::path& profile) {
  std::string text = read_text(profile / "MarionetteActivePort");
  // Nothing is returned for an absent or still empty file, and the caller asks again. The trailing
  // newline is allowed because stoul stops there: "4444\n" gives 4444.
  if (text.empty() || text.find_first_not_of("0123456789\n") != std::string::npos) return std::nullopt;
  unsigned long port = std::stoul(text);
  // Tested before the cast, which would turn 65536 into 0.
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

PageVisit visit_with_firefox(const PageRequest& request) {
  // Taken before the browser starts, so its start-up time counts towards the limit.
  auto deadline = Clock::now() + request.limit;
  auto profile = request.scratch / "profile";
  std::error_code error;
  std::filesystem::create_directories(profile, error);
  // Firefox reads user.js as it starts. The temporary stream closes at the end of this statement,
  // so the preferences are written out before the launch below.
  std::ofstream(profile / "user.js", std::ios::binary) << firefox_preferences(request.host);
  std::string name = request.executable.string();
  platform::BoundedProgram browser({name, "--headless", "--marionette", "--no-remote", "--profile", profile.string()},
                                   request.scratch / "output");
  if (!browser.started()) return failed(name + " did not start: " + browser.start_error());
  std::optional<std::uint16_t> port;
  while (!(port = marionette_port(profile))) {
    if (Clock::now() >= deadline) return failed(name + " gave no answer within " + seconds(request.limit));
    // Serves both as the pause between looks at the port file and as the test for a browser that
    // has already ended.
    if (browser.wait_for(std::chrono::milliseconds(100))) {
      return failed(name + " ended before it could be asked" + last_output_line(request.scratch / "output"));
    }
  }
  Marionette marionette(deadline);
  // The receive() between connecting and the first command takes the greeting that Marionette
  // sends to a new connection.
  if (!marionette.connect(*port) || !marionette.receive() ||
      !marionette.command("WebDriver:NewSession", Json::object())) {
    return failed(name + " did not take the request" + last_output_line(request.scratch / "output"));
  }
  auto navigated = marionette.command("WebDriver:Navigate", {{"url", "http://" + address_of(request) + "/"}});
  if (!navigated) return failed(name + " gave no answer within " + seconds(request.limit));
  const auto& [navigation_error, ignored] = *navigated;
  // A policy refusal shows up as a navigation error. Any other navigation error still counts as
  // NotRefused, because it was not the policy that stopped the page.
  if (!navigation_error.is_null()) {
    std::string message =
        navigation_error.is_object() && navigation_error.contains("message") && navigation_error["message"].is_string()
            ? navigation_error["message"].get<std::string>()
            : navigation_error.dump();
    if (message.find(kFirefoxRefusal) != std::string::npos) return {PageOutcome::RefusedByPolicy, message};
    return {PageOutcome::NotRefused, message};
  }
  auto source = marionette.command("WebDriver:GetPageSource", Json::object());
  if (!source) return failed(name + " gave no answer within " + seconds(request.limit));
  const auto& [source_error, result] = *source;
  // The outcome is already settled as NotRefused; the page source, or else the error, only serves
  // as its detail.
  bool has_source = result.is_object() && result.contains("value") && result["value"].is_string();
  return {PageOutcome::NotRefused, has_source ? result["value"].get<std::string>() : source_error.dump()};
}

}  // namespace

PageVisit visit_page(const PageRequest& request) {
  return request.family == PolicyFormat::FirefoxPolicies ? visit_with_firefox(request) : visit_with_chromium(request);
}

}  // namespace calmora::blocker
