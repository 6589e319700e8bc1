#pragma once

#include <string>
#include <xercesc/sax/ErrorHandler.hpp>

#include "UtilsExport.h"

namespace Qirvo {

/// Turns a parse error into a std::runtime_error that names the input, the line and the column.
/// A warning is only recorded and traced.
class QIRVO_UTILS_API XercesDOMTreeErrorHandler : public xercesc::ErrorHandler {
 public:
  void warning(const xercesc::SAXParseException& problem) override;
  void error(const xercesc::SAXParseException& problem) override;
  void fatalError(const xercesc::SAXParseException& problem) override { error(problem); }
  /// Clears the flag; the last text stays.
  void resetErrors() override { m_SawErrors = false; }

  bool getSawErrors() const { return m_SawErrors; }
  std::string getLastError() const { return m_LastError; }

 private:
  bool m_SawErrors = false;
  std::string m_LastError;
};

}  // namespace Qirvo
