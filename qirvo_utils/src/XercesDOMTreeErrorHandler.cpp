#include "XercesDOMTreeErrorHandler.h"

#include <stdexcept>
#include <xercesc/sax/SAXParseException.hpp>

#include "Dom.h"
#include "TraceLog.h"

namespace Qirvo {
namespace {

std::string describe(const xercesc::SAXParseException& problem) {
  std::string text = "File/buffer : ";
  for (const XMLCh* id : {problem.getSystemId(), problem.getPublicId()}) {
    if (id && *id) text += Dom::readable(id) + " ";
  }
  return text + " line " + std::to_string(problem.getLineNumber()) + ", column " +
         std::to_string(problem.getColumnNumber()) + " : " + Dom::readable(problem.getMessage());
}

}  // namespace

void XercesDOMTreeErrorHandler::warning(const xercesc::SAXParseException& problem) {
  m_SawErrors = false;
  m_LastError = describe(problem);
  QIRVO_TRACE_LOG(m_LastError);
}

void XercesDOMTreeErrorHandler::error(const xercesc::SAXParseException& problem) {
  m_SawErrors = true;
  m_LastError = describe(problem);
  throw std::runtime_error(m_LastError);
}

}  // namespace Qirvo
