#pragma once

#include <memory>
#include <string>

#include "AbstractLogPublisher.h"
#include "LogExport.h"

namespace Qirvo {

/// Sends each event's XML, however long, to a syslog collector as one RFC 3164 datagram over UDP.
class QIRVO_LOG_API SyslogPublisher : public AbstractLogPublisher {
 public:
  static inline const std::string CONFIG_NAME = "Log.PublisherToSyslog";
  static inline const std::string CONFIG_HOST = "Log.PublisherToSyslog.Host";
  static inline const std::string CONFIG_PORT = "Log.PublisherToSyslog.Port";

  /// Throws a std::runtime_error when the host cannot be resolved.
  SyslogPublisher(const std::string& host, const std::string& port, std::string appName);
  ~SyslogPublisher() override;

  /// A failure to send is thrown also by the default publisher.
  void Publish(const AppException& event) override;

  /// The datagram for this content and syslog severity, stamped with the current time.
  std::string formatRF3164(const std::string& content, unsigned int severity) const;

 private:
  struct Connection;

  std::unique_ptr<Connection> m_Connection;
  std::string m_AppName;
};

}  // namespace Qirvo
