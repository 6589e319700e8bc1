#pragma once

#include <string>

#include "BaseExport.h"
#include "Template/TemplateParser.h"

namespace Qirvo {

/// Reads each template file once for the whole process, and never again. Thread-safe.
class QIRVO_BASE_API TemplateParserFactory {
 public:
  TemplateParserFactory() = delete;

  /// A parser of the caller's own. Throws std::runtime_error when the file cannot be used.
  static TemplateParser getParser(const std::string& templateFile);
};

}  // namespace Qirvo
