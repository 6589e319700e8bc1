#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <variant>
#include <xalanc/XPath/Function.hpp>

#include "BaseExport.h"

namespace Qirvo {

/// A function that stylesheets call. It checks the number of arguments and converts between Xalan's values and UTF-8,
/// so that each function only computes its result. Whatever that throws ends the transformation. Thread-safe.
class QIRVO_BASE_API ExtensionFunction : public xalanc::Function {
 public:
  static constexpr char NAMESPACE_URI[] = "urn:qirvo:xslt-extensions";

  using Function::execute;
  xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& context, xalanc::XalanNode* contextNode,
                             const XObjectArgVectorType& arguments, const xercesc::Locator* locator) const final;

 protected:
  static constexpr std::size_t ANY_NUMBER = std::numeric_limits<std::size_t>::max();

  struct Signature {
    std::size_t least;
    std::size_t most;
    const char* usage;
    /// The error for another number of arguments, which is added to it. Without one, the usage is the error.
    const char* mismatch = nullptr;
  };

  /// The arguments of one call, counted from 0.
  struct Arguments {
    xalanc::XPathExecutionContext& context;
    const XObjectArgVectorType& values;

    std::size_t size() const { return values.size(); }
    std::string text(std::size_t index) const;
    /// The number truncated toward zero. Throws std::range_error, with the label, when that is not within the bounds.
    int integer(std::size_t index, const char* label, int least = std::numeric_limits<int>::min(),
                int most = std::numeric_limits<int>::max()) const;
  };

  /// A text ends at its first NUL.
  using Result = std::variant<std::string, bool>;

  explicit ExtensionFunction(const Signature& signature) : m_Signature(signature) {}

  virtual Result call(const Arguments& arguments) const = 0;
  const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& result) const final;

 private:
  Signature m_Signature;
};

/// The base of the function `Self`: Xalan keeps a clone of each function that is installed.
template <class Self>
class ClonedFunction : public ExtensionFunction {
 public:
  xalanc::Function* clone(xercesc::MemoryManager& manager) const final {
    return xalanc::XalanCopyConstruct(manager, static_cast<const Self&>(*this));
  }

 protected:
  explicit ClonedFunction(const Signature& signature) : ExtensionFunction(signature) {}
};

}  // namespace Qirvo
