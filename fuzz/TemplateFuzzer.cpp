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

struct Outcome {
  DocumentPtr document = Dom::createDocument("root");
  bool matched = false;
  std::size_t matchEnd = 0;

  bool operator==(const Outcome& other) const {
    return matched == other.matched && matchEnd == other.matchEnd && document->isEqualNode(other.document.get());
  }
};

Outcome match(TemplateParser& parser, std::string_view text) {
  Outcome outcome;
  outcome.matched = parser.Matches(text, outcome.document->getDocumentElement());
  outcome.matchEnd = parser.getMatchEnd();
  return outcome;
}

void checkMatching(TemplateParser parser, std::string_view text) {
  const Outcome whole = match(parser, text);
  if (parser.getConsumedBytes() > text.size()) std::abort();
  if (StringUtil::Replace(text.substr(0, parser.getConsumedBytes()), "\r\n", "\n").size() != whole.matchEnd) {
    std::abort();
  }

  // A match that did not get to the end of its text must not depend on what follows.
  for (const std::size_t cut : {text.size() / 2, text.size() - 1}) {
    if (match(parser, text.substr(0, cut)) != whole && !parser.reachedEnd()) std::abort();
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
