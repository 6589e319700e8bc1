/*
 * Runs the flow that the PKCS#7 filters share, with a dialect filling in the differences. The
 * server side signs the content, encodes it in Base64, breaks it into lines and frames it; the
 * client side reads the structure, verifies it and copies its content out. The overloads that take
 * a document add one step before or after the buffer overload, which does the real work. The
 * signer and the verifier are kept between messages, together with the input they were built from.
 */
#include "SSL/Pkcs7Filter.h"

#include <openssl/err.h>

#include <utility>

#include "Base64.h"
#include "SSL/Pkcs7Signer.h"
#include "SSL/Pkcs7Verifier.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

// The first clearing makes sure that a reported reason stems from this read. The second removes
// what a successful read may have left in the queue.
OpenSsl::Pkcs7Ptr readStructure(std::string_view text, const Pkcs7Dialect& dialect) {
  ERR_clear_error();
  OpenSsl::Pkcs7Ptr structure = dialect.read(text);
  OpenSsl::check(structure != nullptr, "Error\twhile reading pkcs7\tobject from\tBIO format : [");
  ERR_clear_error();
  return structure;
}

std::string contentOf(const std::string& file, const std::string& failure) {
  auto bytes = OpenSsl::readFile(file);
  if (!bytes) QIRVO_TRACE_AND_THROW(failure + OpenSsl::lastError() + "]");
  return std::move(*bytes);
}

}  // namespace

// Only the address of the dialect is kept, so it must outlive the filter. The library is set up
// here, before a signer can need the older ciphers to open its file.
Pkcs7Filter::Pkcs7Filter(FilterType::FilterTypeEnum type, const Pkcs7Dialect& dialect)
    : AbstractFilter(type), m_Dialect(&dialect) {
  OpenSsl::Initialize();
}

// Buffer to buffer works on both sides. With a document, the client can only produce one and the
// server can only consume one, which matches the refusals in the overloads below.
bool Pkcs7Filter::isMethodSupported(FilterMethod method, bool asClient) {
  return method == BufferToBuffer || method == (asClient ? BufferToXml : XmlToBuffer);
}

AbstractFilter::FilterResult Pkcs7Filter::ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                                                         NameValueCollection& /*headers*/, bool asClient) {
  QIRVO_DEBUG("Method buffer to buffer ");
  ValidateProperties();
  try {
    if (asClient) {
      verify(bufferOf(input).view(), bufferOf(output));
    } else {
      sign(bufferOf(input).view(), bufferOf(output));
    }
    return Completed;
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " exception [" << error.what() << "]");
    // A bare throw keeps the exception's own type for the caller.
    throw;
  }
}

AbstractFilter::FilterResult Pkcs7Filter::ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output,
                                                         NameValueCollection& headers, bool asClient) {
  if (!asClient) throw FilterInvalidMethod(BufferToXml);
  QIRVO_DEBUG("Method BufferToXml ");
  // The content goes to a buffer of its own first. If verification throws, place is not reached
  // and the caller's document stays as it was.
  const auto content = newBuffer();
  const FilterResult result = ProcessMessage(std::move(input), content, headers, asClient);
  place(content.get()->view(), output);
  return result;
}

AbstractFilter::FilterResult Pkcs7Filter::ProcessMessage(const xercesc::DOMDocument* input,
                                                         WorkItem<ManagedBuffer> output, NameValueCollection& headers,
                                                         bool asClient) {
  if (asClient) throw FilterInvalidMethod(XmlToBuffer);
  QIRVO_DEBUG("Method XmlToBuffer");
  return ProcessMessage(newBuffer(XmlUtil::SerializeToString(input)), std::move(output), headers, asClient);
}

bool Pkcs7Filter::IsSigned(std::string_view text, const Pkcs7Dialect& dialect) {
  try {
    const OpenSsl::Pkcs7Ptr structure = readStructure(text, dialect);
    // Only the type is looked at: a readable structure of another type gives false, while an
    // unreadable text has already thrown.
    return PKCS7_type_is_signed(structure.get());
  } catch (...) {
    QIRVO_TRACE("Unknown exception while reading message from pkcs7 format, may not be signed message");
    throw;
  }
}

std::string Pkcs7Filter::inLines(std::string_view text, std::string_view separator) {
  constexpr std::size_t LENGTH = Pkcs7Dialect::LINE_LENGTH;
  std::string lines;
  lines.reserve(text.size() + (text.size() / LENGTH + 1) * separator.size());
  // Stops at 64 characters or fewer, so no separator follows the last line. A text of 130
  // characters gives lines of 64, 64 and 2; one of 128 gives two lines with a single separator
  // between them.
  for (; text.size() > LENGTH; text.remove_prefix(LENGTH)) lines.append(text.substr(0, LENGTH)).append(separator);
  lines += text;
  return lines;
}

void Pkcs7Filter::ValidateProperties() const {
  const auto& names = m_Dialect->properties;
  // The password is asked for only where a certificate file is configured, so a filter that just
  // verifies needs neither.
  if (getProperties().ContainsKey(names.certificateFile)) {
    required(getProperties().find(names.password), names.passwordLabel);
  }
}

void Pkcs7Filter::sign(std::string_view content, ManagedBuffer& output) {
  QIRVO_DEBUG("Ready to start sign process ");
  ERR_clear_error();
  output.copyFrom(m_Dialect->frame(inLines(Base64::encode(currentSigner().sign(content)), "\n")));
}

void Pkcs7Filter::verify(std::string_view text, ManagedBuffer& output) {
  const OpenSsl::Pkcs7Ptr structure = readStructure(text, *m_Dialect);
  currentVerifier().unpack(*structure, output);
}

// Compares the file's bytes and the password, not its name or time, so a file replaced under the
// same name is noticed. If the new one cannot be parsed, the constructor throws before the
// assignment and the old signer stays cached. The reference holds until a later call replaces the
// signer.
const Pkcs7Signer& Pkcs7Filter::currentSigner() {
  const std::string file = getProperties()[m_Dialect->properties.certificateFile];
  const std::string password = getProperties()[m_Dialect->properties.password];
  const std::string pkcs12 = contentOf(file, m_Dialect->failures.open(file));
  if (!m_Signer || !m_Signer->isLoadedFrom(pkcs12, password)) {
    m_Signer = std::make_shared<Pkcs7Signer>(pkcs12, password, m_Dialect->failures);
  }
  return *m_Signer;
}

// With no file configured the text is empty and so is the verifier's store, in which no signer's
// chain can end.
const Pkcs7Verifier& Pkcs7Filter::currentVerifier() {
  const std::string file = getProperties()[m_Dialect->properties.trustedFile];
  const std::string trusted =
      file.empty() ? "" : contentOf(file, "Error while opening the trusted certificates file [" + file + "] : [");
  if (!m_Verifier || !m_Verifier->isLoadedFrom(trusted)) m_Verifier = std::make_shared<Pkcs7Verifier>(trusted);
  return *m_Verifier;
}

}  // namespace Qirvo
