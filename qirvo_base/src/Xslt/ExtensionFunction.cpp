/*
 * Carries one call from a stylesheet to a C++ function and back. execute() checks the number of
 * arguments, hands them to the virtual call(), and turns the text or truth value it returns into a
 * Xalan object. The arguments are converted only when call() asks for them, through text() and
 * integer().
 */
#include "Xslt/ExtensionFunction.h"

#include <cmath>
#include <stdexcept>
#include <xalanc/XPath/XObjectFactory.hpp>

#include "Xslt/XalanText.h"

namespace Qirvo {

xalanc::XObjectPtr ExtensionFunction::execute(xalanc::XPathExecutionContext& context, xalanc::XalanNode* contextNode,
                                              const XObjectArgVectorType& arguments,
                                              const xercesc::Locator* /*locator*/) const {
  // Once this has passed, call() may read each index below `least` without a check of its own.
  if (arguments.size() < m_Signature.least || arguments.size() > m_Signature.most) {
    // The count completes the message: a lookup without arguments ends in "but received 0".
    const std::string text =
        m_Signature.mismatch ? m_Signature.mismatch + std::to_string(arguments.size()) : m_Signature.usage;
    context.problem(xalanc::XPathExecutionContext::eXPath, xalanc::XPathExecutionContext::eError, toXalan(text),
                    nullptr, contextNode);
    // Xalan has thrown by now, unless a host has told it to carry on after errors.
    throw std::runtime_error(text);
  }

  const Result result = call({context, arguments});
  if (const bool* truth = std::get_if<bool>(&result)) return context.getXObjectFactory().createBoolean(*truth);
  return context.getXObjectFactory().createString(toXalan(std::get<std::string>(result).c_str()));
}

const xalanc::XalanDOMString& ExtensionFunction::getError(xalanc::XalanDOMString& result) const {
  return result = toXalan(m_Signature.usage);
}

std::string ExtensionFunction::Arguments::text(std::size_t index) const {
  return fromXalan(values[index]->str(context));
}

int ExtensionFunction::Arguments::integer(std::size_t index, const char* label, int least, int most) const {
  // Truncating comes before the test, so 255.9 passes a maximum of 255 and -0.5 a minimum of 0.
  const double number = std::trunc(values[index]->num(context));
  // NaN compares false with both bounds and needs its own test. The cast below relies on these
  // checks.
  if (std::isnan(number) || number < least || number > most) {
    throw std::range_error(std::string{label} + " must be a number from " + std::to_string(least) + " to " +
                           std::to_string(most) + ", but is [" + text(index) + "]");
  }
  return static_cast<int>(number);
}

}  // namespace Qirvo
