/*
 * Turns a template file into a tree of nodes once, at construction, and then runs texts against
 * that tree.
 */
#include "Template/TemplateParser.h"

#include <stdexcept>

#include "Trace.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

DocumentPtr readTemplate(const std::string& file) {
  if (file.empty()) throw std::invalid_argument("templateFilename empty");
  // The empty name is refused before this block, so it keeps its own exception type, while a
  // failure of the parse, whatever it was, leaves as std::runtime_error.
  try {
    return DocumentPtr{XmlUtil::DeserializeFromFile(file)};
  } catch (...) {
    QIRVO_TRACE("Document not parsed. Check if template file exists and is accessible.");
    throw std::runtime_error("Parse error");
  }
}

}  // namespace

TemplateParser::TemplateParser(const std::string& templateFile) : m_TemplateFile(templateFile) {
  const DocumentPtr document = readTemplate(templateFile);
  QIRVO_DEBUG("Document element : " << document->getDocumentElement());
  m_Root.Parse(document->getDocumentElement());
  QIRVO_DEBUG("Root node has " << m_Root.getChildrenCount() << " children ");
}

bool TemplateParser::Matches(std::string_view text, xercesc::DOMNode* root) {
  if (!root) throw std::invalid_argument("root is NULL");
  return m_Root.MatchTemplate(text, root);
}

}  // namespace Qirvo
