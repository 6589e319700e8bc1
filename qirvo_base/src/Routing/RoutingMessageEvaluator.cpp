// What an evaluator reads from its message. RoutingSetup.cpp and RoutingFeedback.cpp have the static side of the class.

#include "Routing/RoutingMessageEvaluator.h"

#include <algorithm>
#include <stdexcept>

#include "NameTable.h"
#include "Routing/KeywordMappings.h"
#include "Trace.h"
#include "Xslt/XPathHelper.h"

using namespace Qirvo;

namespace {

// A field's position here is the index that getField(int) takes: 0 reads Sender, 7 reads Amount
// and 19 reads OrigBatchID. Inserting or reordering a name shifts what callers get for every index
// behind it.
constexpr const char* FieldNames[] = {"Sender",     "Receiver", "MessageType", "TTC",         "Service",
                                      "Reference",  "Currency", "Amount",      "ValueDate",   "RelRef",
                                      "DbtAccount", "SEQ",      "MAXSEQ",      "CdtAccount",  "OrdBank",
                                      "BenBank",    "OrigRef",  "RCode",       "OrigInstrID", "OrigBatchID"};

constexpr std::string_view ISO_NAMESPACE_PREFIX = "urn:iso:std:iso:20022:tech:xsd:";
// Compared in full, version included: pacs.008.001.02 is known, but pacs.008.001.03 is not until
// it gets an entry of its own.
constexpr std::string_view ISO_SCHEMAS[] = {"pacs.008.001.01", "pacs.008.001.02", "pacs.002.001.02", "pacs.002.001.03",
                                            "pacs.004.001.01", "pacs.004.001.02", "pacs.007.001.01", "pacs.007.001.02",
                                            "pacs.003.001.01", "pacs.003.001.02", "camt.029.001.03", "camt.056.001.01",
                                            "camt.007.002.03", "pain.001.001.03"};

// Each row pairs a namespace with the message type that finds it. CQ, PN and BE share one
// namespace, so the namespace alone does not tell these three apart.
constexpr Named<const char*> BATCH_NAMESPACES[] = {{"urn:swift:xs:CoreBlkLrgRmtDDbt", "104"},
                                                   {"urn:swift:xs:CoreBlkChq", "CQ"},
                                                   {"urn:swift:xs:CoreBlkChq", "PN"},
                                                   {"urn:swift:xs:CoreBlkChq", "BE"}};

[[noreturn]] void refuseField(const std::string& field) {
  throw std::invalid_argument("Unknown field requested [" + field + "]");
}

std::string fieldName(int index) {
  // std::ssize is signed, so -1 is compared as a negative number. Both -1 and 20 are refused
  // before the array is read.
  if (index < 0 || index >= std::ssize(FieldNames)) refuseField(std::to_string(index));
  return FieldNames[index];
}

}  // namespace

RoutingMessageEvaluator::RoutingMessageEvaluator(const xercesc::DOMDocument* document, EvaluatorType type)
    : m_Document(document), m_EvaluatorType(type), m_Valid(document != nullptr) {}

// Delegating with just the document and the type leaves the namespace, keyword mappings, ISO flag
// and caches at their initial state. Validity is worked out anew from the pointer, so an earlier
// setValid(false) is not carried over.
RoutingMessageEvaluator::RoutingMessageEvaluator(const RoutingMessageEvaluator& other)
    : RoutingMessageEvaluator(other.m_Document, other.m_EvaluatorType) {}

RoutingMessageEvaluator& RoutingMessageEvaluator::operator=(const RoutingMessageEvaluator& other) {
  if (this == &other) return *this;
  // The view wraps the old document, so it goes before the pointer changes; documentView() builds
  // one for the new document when it is next needed. m_IsoTypes is not assigned either, so this
  // evaluator goes on choosing expressions by its own flag.
  destroyView();
  m_Document = other.m_Document;
  m_EvaluatorType = other.m_EvaluatorType;
  m_Valid = m_Document != nullptr;
  m_Namespace = other.m_Namespace;
  m_FieldCache = other.m_FieldCache;
  m_CustomXPathCache = other.m_CustomXPathCache;
  m_AggregationCode = other.m_AggregationCode;
  return *this;
}

RoutingMessageEvaluator::~RoutingMessageEvaluator() { destroyView(); }

bool RoutingMessageEvaluator::isIso(const std::string& namespaceUri) {
  if (!namespaceUri.starts_with(ISO_NAMESPACE_PREFIX)) return false;
  // The prefix test must come first, since substr throws for a text shorter than the prefix. For
  // "urn:iso:std:iso:20022:tech:xsd:camt.056.001.01" the remainder is "camt.056.001.01", which is
  // listed, so the count is 1 and the answer true.
  return std::ranges::count(ISO_SCHEMAS, std::string_view{namespaceUri}.substr(ISO_NAMESPACE_PREFIX.size())) > 0;
}

std::string RoutingMessageEvaluator::getNamespaceByMessageType(const std::string& messageType) {
  return valueOf(BATCH_NAMESPACES, messageType).value_or("");
}

bool RoutingMessageEvaluator::isAck(const std::string& namespaceUri) {
  // The verdict comes from the derived class's isAck() without arguments; this overload just
  // narrows it to a namespace. It compares with m_Namespace, which getEvaluator fills in after
  // construction.
  return isAck() && (namespaceUri.empty() || namespaceUri == m_Namespace);
}

bool RoutingMessageEvaluator::isNack(const std::string& namespaceUri) {
  return isNack() && (namespaceUri.empty() || namespaceUri == m_Namespace);
}

std::vector<std::string> RoutingMessageEvaluator::getKeywordNames() const {
  std::vector<std::string> names;
  names.reserve(m_KeywordMappings.size());
  for (const auto& [name, xpath] : m_KeywordMappings) names.push_back(name);
  return names;
}

std::string RoutingMessageEvaluator::GetKeywordXPath(const std::string& messageType, const std::string& keyword) const {
  return KeywordMappings::xpathOf(m_KeywordMappings, messageType, keyword);
}

std::string RoutingMessageEvaluator::getField(const std::string& name) {
  // Stands outside the try block so that the std::logic_error reaches the caller, whereas failures
  // of the evaluation itself are traced and turned into the empty text.
  requireDocument("The message evaluator is invalid. Unable to evaluate field");
  try {
    auto field = m_FieldCache.find(name);
    // internalGetField runs before emplace, so a field that throws leaves no entry and is tried
    // again next time. An empty result that came without an exception is kept. Values already
    // cached do not follow later changes to the mappings or the ISO flag.
    if (field == m_FieldCache.end()) field = m_FieldCache.emplace(name, internalGetField(name)).first;
    QIRVO_DEBUG("Field [" << name << "] = [" << field->second << "]");
    return field->second;
  } catch (const std::exception& error) {
    QIRVO_TRACE("Error evaluating field [" << name << "] : " << error.what());
  } catch (...) {
    QIRVO_TRACE("Error evaluating field [" << name << "] : Unknown reason");
  }
  return {};
}

// The index is translated before the other overload enters its try block, which is why a bad index
// throws instead of giving the empty text.
std::string RoutingMessageEvaluator::getField(int index) { return getField(fieldName(index)); }

std::string RoutingMessageEvaluator::internalGetField(const std::string& name) {
  // A configured keyword has precedence, even one called MessageType; the built-in answer is the
  // fallback for that single name.
  if (!findKeyword(name)) {
    if (name != "MessageType") refuseField(name);
    return getMessageType();
  }
  const std::string messageType = getMessageType();
  // The mapping supplies the XPath, selectText fetches the text with "x:" bound to this message's
  // namespace, and the keyword's expression cuts out its group "value". With (?<value>\d+) and the
  // text "EUR100", the field is "100".
  return EvaluateKeywordValue(messageType, selectText(GetKeywordXPath(messageType, name), m_Namespace), name, "value");
}

std::string RoutingMessageEvaluator::internalGetField(int index) { return internalGetField(fieldName(index)); }

std::string RoutingMessageEvaluator::getCustomXPath(const std::string& xpath, bool noCache) {
  requireDocument("The message evaluator is invalid. Unable to evaluate custom xpath.");
  try {
    if (noCache) return selectText(xpath);
    // The lookup creates an empty entry, and empty counts as not yet evaluated. An XPath that
    // selects nothing or throws is therefore run again on each call, unlike in getField.
    std::string& value = m_CustomXPathCache[xpath];
    if (value.empty()) value = selectText(xpath);
    QIRVO_DEBUG("Custom XPath evaluation of [" << xpath << "] = [" << value << "]");
    return value;
  } catch (...) {
    QIRVO_TRACE("Error evaluating custom xpath [" << xpath << "]");
    return {};
  }
}

RoutingKeyword::TypedValue RoutingMessageEvaluator::Evaluate(const std::string& value, const std::string& keyword,
                                                             const std::string& field) const {
  const RoutingKeyword* definition = findKeyword(keyword);
  if (!definition) {
    throw std::logic_error("Can't evaluate keyword [" + keyword + "] because it is not defined in the configuration");
  }
  QIRVO_DEBUG("About to evaluate [" << value << ", " << keyword << ", " << field << "]");
  // m_IsoTypes, not the namespace, decides which of the keyword's two expressions is used.
  auto result = definition->Evaluate(value, field, m_IsoTypes);
  QIRVO_DEBUG("Evaluate [" << value << ", " << keyword << ", " << field << "] = [" << result.first << "]");
  return result;
}

std::string RoutingMessageEvaluator::EvaluateKeywordValue(const std::string& /*messageType*/, const std::string& value,
                                                          const std::string& keyword, const std::string& field) const {
  return Evaluate(value, keyword, field).first;
}

const XPathDocument& RoutingMessageEvaluator::documentView() {
  // Tests the pointer rather than m_Valid, so derived classes can still reach the document after
  // setValid(false).
  if (!m_Document) throw std::runtime_error("Unable to parse payload for evaluation.");
  if (!m_DocumentWrapper) m_DocumentWrapper = std::make_unique<XPathDocument>(*m_Document);
  return *m_DocumentWrapper;
}

void RoutingMessageEvaluator::requireDocument(const char* failureWhenInvalid) const {
  if (!m_Valid) throw std::logic_error(failureWhenInvalid);
  // Needed besides the first test because setValid(true) can mark an evaluator valid that has no
  // document.
  if (!m_Document) throw std::logic_error("Document is NULL and cannot be evaluated");
}

std::string RoutingMessageEvaluator::selectText(const std::string& xpath, const std::string& namespaceOfX) {
  // Tries to read the text straight from the DOM, which spares building the view. An empty text is
  // still an answer and is returned; std::nullopt sends the path to the full XPath evaluation
  // below. A null document also gives std::nullopt, and documentView() then throws.
  if (auto text = m_Document ? XPathHelper::TextOfSimplePath(xpath, *m_Document, namespaceOfX) : std::nullopt) {
    return std::move(*text);
  }
  return XPathHelper::SerializeToString(XPathHelper::Evaluate(xpath, documentView().get(), namespaceOfX));
}

void RoutingMessageEvaluator::destroyView() {
  if (m_DocumentWrapper) QIRVO_DEBUG("Destroying wrapper");
  m_DocumentWrapper.reset();
}
