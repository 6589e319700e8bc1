#pragma once

#include <string>
#include <xercesc/dom/DOMErrorHandler.hpp>

#include "UtilsExport.h"

namespace Qirvo {

/// Traces the serialiser's warnings and turns its errors into std::runtime_error.
class QIRVO_UTILS_API DOMWriterTreeErrorHandler : public xercesc::DOMErrorHandler {
 public:
  bool handleError(const xercesc::DOMError& error) override;

  /// The serialiser swallows what its handler throws; this throws the first error again, if there was one.
  void throwFirstError() const;

 private:
  std::string m_FirstError;
};

}  // namespace Qirvo
