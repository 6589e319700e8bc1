#pragma once

#include <map>
#include <string>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include "Dom.h"

namespace Qirvo {

/// One thread's Xalan transformer, with the stylesheets that it has compiled. It never reads a stylesheet again.
class Transformer {
 public:
  using Stylesheet = xalanc::XalanCompiledStylesheet;

  static Transformer& ofThisThread();

  Transformer();

  /// Throws std::runtime_error when the file does not compile, and tries again the next time.
  const Stylesheet& getXSLT(const std::string& file);

  /// The value is an XPath expression. It holds for every transformation until the parameters are cleared.
  void setParameter(const std::string& name, const std::string& value);
  void clearParameters() { m_Xalan.clearStylesheetParams(); }

  /// These throw std::runtime_error when the transformation fails. The document always has a root element.
  std::string toBytes(const xalanc::XalanParsedSource& source, const Stylesheet& stylesheet);
  DocumentPtr toDocument(const xalanc::XalanParsedSource& source, const Stylesheet& stylesheet);

 private:
  const Stylesheet& compile(const std::string& file);

  xalanc::XalanTransformer m_Xalan;
  /// Xalan's transformer owns them.
  std::map<std::string, const Stylesheet*> m_Stylesheets;
};

}  // namespace Qirvo
