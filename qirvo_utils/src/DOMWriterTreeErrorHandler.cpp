/*
 * Logs a serialiser's warnings and lets the write go on, but throws for anything more severe and
 * keeps that text for a rethrow after the write.
 */
#include "DOMWriterTreeErrorHandler.h"

#include <stdexcept>

#include "Dom.h"
#include "TraceLog.h"

namespace Qirvo {

bool DOMWriterTreeErrorHandler::handleError(const xercesc::DOMError& error) {
  using xercesc::DOMError;
  const std::string message = Dom::readable(error.getMessage());
  if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING) {
    QIRVO_TRACE_LOG("Warning message : " << message);
    return true;
  }
  const std::string text =
      (error.getSeverity() == DOMError::DOM_SEVERITY_ERROR ? "Severe error : " : "Fatal error : ") + message;
  // Later errors leave the first text in place, and nothing here clears it, so a reused handler
  // goes on reporting it.
  if (m_FirstError.empty()) m_FirstError = text;
  throw std::runtime_error(text);
}

void DOMWriterTreeErrorHandler::throwFirstError() const {
  if (!m_FirstError.empty()) throw std::runtime_error(m_FirstError);
}

}  // namespace Qirvo
