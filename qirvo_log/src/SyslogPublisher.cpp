/*
 * Sends events to a syslog collector through a UDP socket that the constructor connects once.
 * Publish formats the event as XML, puts priority, time, host and application name in front, and
 * sends the whole in one call, which makes it one datagram. An event that yields no XML is not
 * sent.
 */
#include "SyslogPublisher.h"

// The Asio of Boost 1.74 uses std::exchange without including its header.
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/udp.hpp>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace Qirvo {
namespace {

using boost::asio::ip::udp;

// Facility 1 already multiplied by 8, so adding a severity gives the priority: an Error is 8 + 3 =
// 11.
constexpr unsigned USER_FACILITY = 8;

unsigned syslogSeverity(EventType type) {
  switch (type.getType()) {
    case EventType::Warning: return 4;
    case EventType::Info: return 6;
    case EventType::Management: return 7;
    default: return 3;
  }
}

}  // namespace

struct SyslogPublisher::Connection {
  boost::asio::io_context context;
  // Declared after the context it refers to, so that it is destroyed first.
  udp::socket socket{context};
};

SyslogPublisher::SyslogPublisher(const std::string& host, const std::string& port, std::string appName)
    : m_Connection(std::make_unique<Connection>()), m_AppName(std::move(appName)) {
  udp::resolver resolver{m_Connection->context};
  // Connecting a UDP socket sends nothing, so a collector that is not listening goes unnoticed
  // here.
  boost::asio::connect(m_Connection->socket, resolver.resolve(host, port, udp::resolver::address_configured));
}

SyslogPublisher::~SyslogPublisher() = default;

void SyslogPublisher::Publish(const AppException& event) {
  if (const auto xml = format(event)) {
    m_Connection->socket.send(boost::asio::buffer(formatRF3164(*xml, syslogSeverity(event.getEventType()))));
  }
}

std::string SyslogPublisher::formatRF3164(const std::string& content, unsigned int severity) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("could not convert calendar time to local time");

  std::ostringstream datagram;
  // Keeps month names English and digits ungrouped, whatever the global locale.
  datagram.imbue(std::locale::classic());
  datagram << '<' << USER_FACILITY + severity << '>' << std::put_time(&local, "%b %e %H:%M:%S") << ' '
           << boost::asio::ip::host_name() << ' ' << m_AppName << ' ' << content;
  return datagram.str();
}

}  // namespace Qirvo
