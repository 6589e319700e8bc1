#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <utility>

#include "Collaboration.h"
#include "EventSeverity.h"
#include "EventType.h"
#include "LogExport.h"
#include "NameValueCollection.h"

namespace Qirvo {

/// An event: both the exception for failures that operators must hear of and the record that publishers write.
class QIRVO_LOG_API AppException : public std::exception {
 public:
  /// An empty Error event, without machine name and time.
  AppException() = default;
  /// An event raised here and now. The additional information is copied.
  explicit AppException(std::string message, EventType::EventTypeEnum type = EventType::Error,
                        const NameValueCollection* additionalInfo = nullptr);
  /// The same with its cause, whose text stands in for an empty message.
  AppException(const std::string& message, const std::exception& inner,
               EventType::EventTypeEnum type = EventType::Error, const NameValueCollection* additionalInfo = nullptr);

  const char* what() const noexcept override { return m_Message.c_str(); }

  const std::string& getMessage() const { return m_Message; }
  void setMessage(std::string message) { m_Message = std::move(message); }

  /// The text that describes the cause.
  const std::string& getException() const { return m_Exception; }
  void setException(std::string text) { m_Exception = std::move(text); }
  /// A cause of exactly this event's type is kept as its event XML, any other as its type name and text.
  void setException(const std::exception& inner);

  /// The session id of the process that published the event.
  const std::string& getPid() const { return m_Pid; }
  void setPid(std::string pid) { m_Pid = std::move(pid); }

  /// Local time, as in 2015-04-27-10.05.33.
  const std::string& getCreatedDateTime() const { return m_CreatedDateTime; }
  void setCreatedDateTime(std::string time) { m_CreatedDateTime = std::move(time); }

  const std::string& getCorrelationId() const { return m_CorrelationId; }
  void setCorrelationId(std::string id) { m_CorrelationId = std::move(id); }

  const std::string& getMachineName() const { return m_MachineName; }
  void setMachineName(std::string name) { m_MachineName = std::move(name); }

  EventType getEventType() const { return m_EventType; }
  void setEventType(EventType::EventTypeEnum type) { m_EventType = type; }

  EventSeverity getSeverity() const { return m_Severity; }
  void setSeverity(EventSeverity::EventSeverityEnum severity) { m_Severity = severity; }

  /// Never null; belongs to the event.
  const NameValueCollection* getAdditionalInfo() const { return &m_AdditionalInfo; }
  std::string getAdditionalInfo(std::string_view name) const { return m_AdditionalInfo[name]; }
  /// Appends the pair, also when the name is already present.
  void addAdditionalInfo(std::string name, std::string value);
  /// Changes the first pair of that name, or appends the pair.
  void setAdditionalInfo(std::string_view name, std::string value);
  /// Replaces all pairs by copies of these; null leaves none.
  void setAdditionalInfo(const NameValueCollection* info);

  /// Sets this machine's name and the current time, and clears the correlation id.
  void InitDefaultValues() { setBasicExceptionInfo(); }

 protected:
  void setBasicExceptionInfo();

 private:
  // Publishing stamps the caller's own event with the session and correlation ids.
  friend class LogManager;
  mutable std::string m_Pid;
  mutable std::string m_CorrelationId = Collaboration::EmptyGuid();

  std::string m_MachineName;
  std::string m_CreatedDateTime;
  EventType m_EventType;
  EventSeverity m_Severity;
  std::string m_Message;
  std::string m_Exception;
  NameValueCollection m_AdditionalInfo;
};

/// Writes every field of the event, one on a line.
QIRVO_LOG_API std::ostream& operator<<(std::ostream& out, const AppException& event);

class QIRVO_LOG_API ArgumentNullException : public AppException {
 public:
  explicit ArgumentNullException(const std::string& argumentName, EventType::EventTypeEnum type = EventType::Error,
                                 const NameValueCollection* additionalInfo = nullptr);
};

/// A failure of a queue manager, with its reason code.
class QIRVO_LOG_API MqException : public AppException {
 public:
  MqException(const std::string& message, int reasonCode, EventType::EventTypeEnum type = EventType::Error,
              const NameValueCollection* additionalInfo = nullptr);

  int getReasonCode() const { return m_ReasonCode; }

 private:
  int m_ReasonCode;
};

}  // namespace Qirvo
