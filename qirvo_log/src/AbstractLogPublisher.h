#pragma once

#include <optional>
#include <string>

#include "AppException.h"
#include "Dom.h"
#include "LogExport.h"

namespace Qirvo {

/// A destination of events. The log manager calls a publisher from one thread at a time.
class QIRVO_LOG_API AbstractLogPublisher {
 public:
  virtual ~AbstractLogPublisher() = default;

  /// Delivers one event, or throws so that the log manager can report the failure to its default publisher.
  virtual void Publish(const AppException& event) = 0;

  /// The default publisher is the last resort, and swallows its failures to format and to write.
  void setDefault(bool isDefault) { m_Default = isDefault; }

  /// The event types that this publisher accepts, as a sum of their values; all four at first.
  int eventFilter() const { return m_EventFilter; }
  void setEventFilter(int filter) { m_EventFilter = filter; }

  /// The event XML as text. Characters that XML cannot hold are replaced.
  /// Throws std::runtime_error when a name in the additional information cannot be an element name.
  static std::string FormatException(const AppException& event);
  /// The same as a document, which the caller owns and releases. There the failure is a xercesc::DOMException.
  static xercesc::DOMDocument* SerializeToXml(const AppException& event);
  /// The event XML for any event at all: what cannot stand in an element name becomes "_".
  static std::string SerializeToXmlStr(const AppException& event);
  /// Reads an event back. Its severity does not travel, and an empty additional value reads as "NULL".
  /// Throws std::runtime_error for another kind of document and std::invalid_argument for an unknown event type.
  static AppException DeserializeFromXml(const xercesc::DOMDocument* document);

 protected:
  AbstractLogPublisher() = default;
  AbstractLogPublisher(const AbstractLogPublisher&) = default;
  AbstractLogPublisher& operator=(const AbstractLogPublisher&) = default;

  bool isDefault() const { return m_Default; }

  /// The event XML. When it cannot be made, the default publisher gets nothing and any other an AppException.
  std::optional<std::string> format(const AppException& event) const;

 private:
  bool m_Default = false;
  int m_EventFilter = EventType::Error | EventType::Warning | EventType::Info | EventType::Management;
};

}  // namespace Qirvo
