/*
 * Finds the local IPv4 address by connecting a UDP socket toward fixed targets and reading back
 * the source address the system picked.
 */
#include "lan/address_probe.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace calmora::lan {

namespace {
namespace net = boost::asio;
using udp = net::ip::udp;
}  // namespace

std::vector<std::string> reachable_addresses(std::uint16_t port) {
  auto address = network_address();
  if (!address) return {};
  return {*address + ":" + std::to_string(port)};
}

std::optional<std::string> network_address() {
  net::io_context io;
  for (const char* target : {"8.8.8.8", "192.168.1.1", "10.0.0.1"}) {
    boost::system::error_code error;
    udp::socket socket(io);
    socket.open(udp::v4(), error);
    if (!error) socket.bind(udp::endpoint(net::ip::address_v4::any(), 0), error);
    // Connecting makes the system choose a route, and with it the local address that
    // local_endpoint reads below.
    if (!error) socket.connect(udp::endpoint(net::ip::make_address_v4(target), 80), error);
    if (error) continue;
    udp::endpoint local = socket.local_endpoint(error);
    if (error || !local.address().is_v4()) continue;
    auto address = local.address().to_v4();
    if (address.to_bytes()[0] == 127 || address.is_unspecified()) continue;
    return address.to_string();
  }
  return std::nullopt;
}

}  // namespace calmora::lan
