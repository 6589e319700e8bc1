/*
 * Loads XML Schemas, keeps them per thread and validates messages against them. A lookup reuses a
 * loaded schema while its files are unchanged, and otherwise drops it and loads it again. Loading
 * runs a temporary parser that fills the grammar pool, and notes the version of each file before
 * it is read. The pool is then locked, and a second, longer-lived parser checks messages against
 * it.
 */
#include "XSD/CompiledSchema.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "ScopeExit.h"
#include "Trace.h"
#include "Utf8.h"
#include "XmlUtil.h"
#include "Xslt/XmlThreadSpecific.h"

namespace Qirvo {
namespace {

// File times advance in ticks, and two writes within one tick get the same time.
constexpr std::chrono::milliseconds LONGEST_TICK{50};

XmlThreadSpecific<std::map<std::pair<std::string, std::string>, CompiledSchema>> schemas;

void validateBySchema(xercesc::XercesDOMParser& parser) {
  parser.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
  parser.setDoNamespaces(true);
  parser.setDoSchema(true);
  parser.setValidationSchemaFullChecking(true);
}

}  // namespace

CompiledSchema& CompiledSchema::current(const std::string& file, const std::string& targetNamespace,
                                        xercesc::ErrorHandler& errors) {
  auto& loaded = schemas.get();
  const std::pair key{file, targetNamespace};
  if (const auto found = loaded.find(key); found != loaded.end()) {
    if (found->second.isUpToDate()) return found->second;
    // Without this, try_emplace would find the key and keep the outdated schema. It also ends the
    // life of references handed out for it earlier.
    loaded.erase(found);
  }
  return loaded.try_emplace(key, file, targetNamespace, errors).first->second;
}

CompiledSchema::CompiledSchema(const std::string& file, const std::string& targetNamespace,
                               xercesc::ErrorHandler& errors) {
  load(file, targetNamespace, errors);
  // Has to follow the load, because a locked pool takes no more grammars. From here on, no message
  // can add one.
  m_Grammars.lockPool();
  renewParser();
}

void CompiledSchema::renewParser() {
  // Replaces the parser but not the pool, so the schema need not be loaded again.
  validateBySchema(m_Parser.emplace(&m_Grammars));
  m_Parser->useCachedGrammarInParse(true);
  // Otherwise a message with a DTD of its own would be checked against that.
  m_Parser->setSkipDTDValidation(true);
}

void CompiledSchema::load(const std::string& file, const std::string& targetNamespace, xercesc::ErrorHandler& errors) {
  QIRVO_DEBUG("Loading schema [" << file << "]");
  // The version is taken before the file is read, so an edit during the load shows as a difference
  // at the next check.
  watch(file);
  xercesc::XercesDOMParser loader{nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, &m_Grammars};
  validateBySchema(loader);
  loader.setErrorHandler(&errors);
  loader.setXMLEntityResolver(this);
  const auto* grammar = loader.loadGrammar(Utf8::toUtf16(file).c_str(), xercesc::Grammar::SchemaGrammarType, true);
  if (!grammar) throw std::runtime_error("Unable to load schema [" + file + "]");
  if (const std::string found = XmlUtil::XMLChtoString(grammar->getTargetNamespace()); found != targetNamespace) {
    throw std::runtime_error("The target namespace of the schema is [" + found + "], not [" + targetNamespace + "]");
  }
}

xercesc::InputSource* CompiledSchema::resolveEntity(xercesc::XMLResourceIdentifier* resource) {
  const std::filesystem::path includer = XmlUtil::XMLChtoString(resource->getBaseURI());
  const std::string location = XmlUtil::XMLChtoString(resource->getSystemId());
  // A location is relative to the file that names it: "../common/types.xsd" in "/s/main.xsd"
  // becomes "/common/types.xsd". Returning null then leaves the opening to Xerces.
  if (!includer.empty() && !location.empty()) watch((includer.parent_path() / location).lexically_normal());
  return nullptr;
}

std::optional<CompiledSchema::Version> CompiledSchema::versionOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto changedAt = std::chrono::seconds{status.st_ctim.tv_sec} + std::chrono::nanoseconds{status.st_ctim.tv_nsec};
  // A file changed 20 ms ago gets no version, since another write could still receive the same
  // time; after 60 ms it gets one.
  if (std::chrono::system_clock::now().time_since_epoch() - changedAt < LONGEST_TICK) return std::nullopt;
  return Version{status.st_ino, status.st_size, changedAt.count()};
}

bool CompiledSchema::isUpToDate() const {
  // The first test matters because two empty optionals compare equal. A file without a version
  // thus makes the schema count as outdated, and it is loaded again at the next lookup.
  return std::ranges::all_of(m_Files,
                             [](const File& file) { return file.version && file.version == versionOf(file.path); });
}

DocumentPtr CompiledSchema::validate(const xercesc::InputSource& message, xercesc::ErrorHandler& errors) {
  // Comes before the handler is set, as a new parser starts without one.
  if (m_Parser->isSpent()) renewParser();
  m_Parser->setErrorHandler(&errors);
  // The handler belongs to the caller and may be gone before the next message, so it is removed
  // even when parsing throws.
  const ScopeExit forgetHandler{[this] { m_Parser->setErrorHandler(nullptr); }};
  DocumentPtr document = m_Parser->parseMessage(message);
  // Xerces lets any root pass that names its own type with xsi:type.
  if (const xercesc::DOMElement& root = *document->getDocumentElement(); !declares(root)) {
    throw std::runtime_error("The schema does not declare the root element [" + Dom::name(root) + "]");
  }
  return document;
}

bool CompiledSchema::declares(const xercesc::DOMElement& element) {
  bool wasRebuilt = false;
  // Looks among the global declarations by local name and namespace; null means there is none. The
  // flag is required by the call and not used.
  return m_Grammars.getXSModel(wasRebuilt)->getElementDeclaration(element.getLocalName(), element.getNamespaceURI());
}

}  // namespace Qirvo
