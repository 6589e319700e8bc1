#pragma once

#include <string>

#include "AppException.h"
#include "ZazeExport.h"

namespace Qirvo {

/// A statement ran, and the driver had something to say about it.
class QIRVO_ZAZE_API DBWarningException : public AppException {
 public:
  DBWarningException();
  explicit DBWarningException(const std::string& message, EventType::EventTypeEnum type = EventType::Warning,
                              const NameValueCollection* additionalInfo = nullptr);
};

/// A database operation failed.
class QIRVO_ZAZE_API DBErrorException : public AppException {
 public:
  DBErrorException();
  explicit DBErrorException(const std::string& message, EventType::EventTypeEnum type = EventType::Error,
                            const NameValueCollection* additionalInfo = nullptr);

  /// The SQLSTATE of a statement that the driver refused, or of a refused commit; otherwise empty.
  const std::string& code() const { return m_Code; }
  void setCode(const std::string& code) { m_Code = code; }
  /// The first line of the driver's message for that statement or commit; otherwise empty. The lines after it may
  /// quote the data that was refused, as PostgreSQL's "DETAIL: Failing row contains (...)" does.
  const std::string& reason() const { return m_Reason; }
  void setReason(const std::string& reason) { m_Reason = reason; }

 private:
  std::string m_Code;
  std::string m_Reason;
};

/// An Informix connection was found to be lost.
class QIRVO_ZAZE_API DBConnectionLostException : public AppException {
 public:
  DBConnectionLostException();
  explicit DBConnectionLostException(const std::string& message, EventType::EventTypeEnum type = EventType::Error,
                                     const NameValueCollection* additionalInfo = nullptr);
};

/// A statement changed nothing. For the use of host programs.
class QIRVO_ZAZE_API DBNoUpdatesException : public AppException {
 public:
  DBNoUpdatesException();
  explicit DBNoUpdatesException(const std::string& message, EventType::EventTypeEnum type = EventType::Warning,
                                const NameValueCollection* additionalInfo = nullptr);
};

}  // namespace Qirvo
