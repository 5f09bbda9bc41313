#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>  // Boost 1.74 with C++20 needs std::exchange before Asio

#include <boost/asio.hpp>

namespace calmora::blocker::testing {

// A loopback HTTP server that answers every request with one small page,
// until it is dropped.
class PageServer {
 public:
  explicit PageServer(std::string page);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  void accept_next();

  std::string page_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace calmora::blocker::testing
