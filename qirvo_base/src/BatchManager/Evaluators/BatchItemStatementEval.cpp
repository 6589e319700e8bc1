#include "BatchManager/Evaluators/BatchItemStatementEval.h"

#include <boost/regex.hpp>
#include <stdexcept>

#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr char STATEMENT_AND_PAGE[] = R"((\d{1,5})/(\d{1,5}))";

}  // namespace

void BatchItemStatementEval::setDocument(xalanc::XalanDocument* document) {
  static const boost::regex pattern{STATEMENT_AND_PAGE};
  BatchItemEval::setDocument(document);

  const std::string number = textAt(m_Format.numberPath, document);
  if (boost::smatch match; boost::regex_search(number, match, pattern)) {
    QIRVO_DEBUG("Matched " << match.size() << " groups... ");
    m_BatchId = match[1];
    m_Sequence = StringUtil::ParseInt(match[2]);
    m_Last = !textAt(m_Format.closingBalancePath, document).empty();
  } else {
    takeAsWholeStatement(number);
  }
  QIRVO_DEBUG("Evaluation result : Statement no [" << m_BatchId << "], Sequence no [" << m_Sequence << "]");
}

void BatchItemStatementEval::takeAsWholeStatement(const std::string& number) {
  const std::string problem = std::string{"Unable to evaluate "} + m_Format.name +
                              " statement no/sequence no using regex [" + STATEMENT_AND_PAGE + "] : no match in [" +
                              number + "]";
  if (m_Format.needsPageNumber) throw std::runtime_error(problem);
  QIRVO_TRACE(problem);
  m_BatchId = number;
  m_Sequence = BatchItem::FIRST_IN_SEQUENCE;
  m_Last = true;
}

}  // namespace Qirvo
