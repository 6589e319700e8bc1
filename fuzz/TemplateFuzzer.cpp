/*
 * Matches each input against three templates and checks the positions that the parser reports
 * afterwards.
 */
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Dom.h"
#include "Files.h"
#include "Fuzzer.h"
#include "StringUtil.h"
#include "Template/TemplateParserFactory.h"

namespace Qirvo {
namespace {

constexpr const char* TEMPLATES[] = {"qirvo_base/test/xml/data/mt103.template.xml",
                                     "qirvo_base/test/xml/data/mt940.template.xml", "fuzz/nested.template.xml"};

// The parser is taken by value, so the state of the match stays in this copy.
void checkMatching(TemplateParser parser, std::string_view text) {
  const DocumentPtr document = Dom::createDocument("root");
  parser.Matches(text, document->getDocumentElement());
  // Must come before the next check, since substr would silently cut a count that is too large.
  if (parser.getConsumedBytes() > text.size()) std::abort();
  // Consumed bytes count the raw text, the match end counts it with plain line feeds: for A, CR,
  // LF, B they are 4 and 3.
  if (StringUtil::Replace(text.substr(0, parser.getConsumedBytes()), "\r\n", "\n").size() != parser.getMatchEnd()) {
    std::abort();
  }
}

}  // namespace

void fuzz(std::string_view input) {
  if (input.empty()) return;
  for (const char* file : TEMPLATES) {
    const TemplateParser parser = TemplateParserFactory::getParser(Testing::sourcePath(file));
    try {
      checkMatching(parser, input);
    } catch (const std::runtime_error&) {
      // References nested too deeply, or an expression that gave up.
    }
  }
}

}  // namespace Qirvo
