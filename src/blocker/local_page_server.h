#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <utility>  // Boost 1.74 with C++20 needs std::exchange before Asio

#include <boost/asio.hpp>

namespace calmora::blocker {

// A loopback HTTP server that answers every request with one small page,
// until it is dropped: the local answer for a site a headless browser is
// asked for.
class LocalPageServer {
 public:
  explicit LocalPageServer(std::string page);
  ~LocalPageServer();
  LocalPageServer(const LocalPageServer&) = delete;
  LocalPageServer& operator=(const LocalPageServer&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  void accept_next();

  std::string page_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace calmora::blocker
