/*
 * Answers HTTP on a loopback port with one fixed page. The constructor binds the port, queues the
 * first accept and starts a thread; after that the work runs as callbacks on that thread, from
 * accept to read to write. Whatever the request asks for, the reply is the same. The destructor
 * stops the loop first, since join would otherwise wait for a run() that still has an accept
 * pending.
 */
#include "blocker/local_page_server.h"

#include <memory>

namespace calmora::blocker {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// A request head larger than this is not a browser asking for a page.
constexpr std::size_t kMaxRequestHead = 16 * 1024;

}  // namespace

LocalPageServer::LocalPageServer(std::string page)
    : page_(std::move(page)), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
  // Binding to port 0 lets the system choose a free port, so the number can only be read back
  // afterwards.
  port_ = acceptor_.local_endpoint().port();
  // Queued before the thread starts, because run() returns at once when it finds no work.
  accept_next();
  thread_ = std::thread([this] { io_.run(); });
}

LocalPageServer::~LocalPageServer() {
  io_.stop();
  thread_.join();
}

void LocalPageServer::accept_next() {
  acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    if (error) return;
    auto connection = std::make_shared<tcp::socket>(std::move(socket));
    auto request = std::make_shared<asio::streambuf>(kMaxRequestHead);
    asio::async_read_until(*connection, *request, "\r\n\r\n",
                           [this, connection, request](boost::system::error_code read_error, std::size_t) {
                             if (read_error) return;
                             auto answer = std::make_shared<std::string>(
                                 "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(page_.size()) + "\r\nConnection: close\r\n\r\n" + page_);
                             // The empty handler is there for its captures: they keep the socket
                             // and the text alive until the write ends, and letting them go closes
                             // the connection.
                             asio::async_write(*connection, asio::buffer(*answer),
                                               [connection, answer](boost::system::error_code, std::size_t) {});
                           });
    accept_next();
  });
}

}  // namespace calmora::blocker
