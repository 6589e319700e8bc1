#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AbstractLogPublisher.h"
#include "TransportExport.h"
#include "TransportHelper.h"

namespace Qirvo {

/// Puts each event's XML on a queue, as a text message outside any transaction.
class QIRVO_TRANSPORT_API MQLogPublisher : public AbstractLogPublisher {
 public:
  /// Does not connect. Throws AppException when the type names no usable transport.
  MQLogPublisher(std::string queueManager, std::string queue, const std::string& transportType, std::string uri);
  ~MQLogPublisher() override;

  /// Connects at the first event, and at the first after a failure.
  void Publish(const AppException& event) override;

 private:
  std::optional<std::string> formatOrTrace(const AppException& event) const;
  void put(std::string xml);

  std::string m_QueueManager;
  std::string m_Queue;
  std::string m_Uri;
  std::unique_ptr<TransportHelper> m_Helper;
  bool m_Connected = false;
};

}  // namespace Qirvo
