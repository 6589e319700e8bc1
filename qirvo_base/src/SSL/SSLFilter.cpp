/*
 * Supplies the parts in which SSL messages differ from the shared PKCS#7 flow. Messages travel as
 * the bare Base64 lines of a PEM block, so reading puts the first and last lines back and lets the
 * library's PEM reader do the rest, while writing leaves the lines as they are. The base class
 * receives these functions in a dialect table through the constructor, and calls place with the
 * content once it is verified.
 */
#include "SSL/SSLFilter.h"

#include <openssl/pem.h>

#include "Platform.h"
#include "SSL/Pkcs7Dialect.h"
#include "Trace.h"

namespace Qirvo {
namespace {

// The closing line must start on a line of its own, so a line feed is added unless the text brings
// one. An empty text needs none, since the block then ends with that of the opening line.
std::string armoured(std::string_view text) {
  std::string block = std::string{"-----BEGIN PKCS7-----\n"}.append(text);
  block += block.ends_with('\n') ? "-----END PKCS7-----" : "\n-----END PKCS7-----";
  return block;
}

// The reader does not copy the block, so the local string has to stay alive until the parse is
// over.
OpenSsl::Pkcs7Ptr readPemBody(std::string_view text) {
  const std::string block = armoured(text);
  QIRVO_DEBUG("Message before unsign is : " << (block.size() > 100 ? "( first 100 bytes ) [" : "[")
                                            << block.substr(0, 100) << "]");
  QIRVO_DEBUG("Ready to start verify process ");
  return OpenSsl::Pkcs7Ptr{PEM_read_bio_PKCS7(OpenSsl::readerOf(block).get(), nullptr, OpenSsl::noPassword, nullptr)};
}

std::string openFailure(const std::string& file) {
  return "An error occured while opening the certificate file [" + file + "] for read : [";
}

// Built at its first use: it holds views of the class's name constants, which a load-time copy could see before
// they are initialised.
const Pkcs7Dialect& dialect() {
  // Signers keep a reference to the failure texts in here, so the table has to last as long as the
  // process. Its frame function changes nothing: the last line goes out without a line feed, which
  // armoured makes up for on the way back.
  static const Pkcs7Dialect instance{
      .properties = {.certificateFile = SSLFilter::SSLCERTFILENAME,
                     .password = SSLFilter::SSLCERTPASSWD,
                     .passwordLabel = "SSLCERTPASSWD",
                     .trustedFile = SSLFilter::SSLTRUSTEDCERTSFILE},
      .failures = {.open = openFailure,
                   .parse = "An error occured while parsing pkcs12 object : [",
                   .parseEnd = "]. Check the password used for certificate.",
                   .setType = "An error occured while setting type : [",
                   .addSignature = "An error occured while adding signature to pkcs7 object : [",
                   .start = "An error occured while initializing pkcs7 data process : [",
                   .finish = "An error occured while terminating pkcs7 data process : [",
                   .write = "An error occured while writing data to bio buffer : ["},
      .read = readPemBody,
      .frame = [](std::string lines) { return lines; },
  };
  return instance;
}

}  // namespace

SSLFilter::SSLFilter() : Pkcs7Filter(FilterType::SSL, dialect()) {}

bool SSLFilter::IsSigned(const std::string& text) { return Pkcs7Filter::IsSigned(text, dialect()); }

void SSLFilter::Hack64bLines(std::string& text) {
  constexpr std::size_t END = Pkcs7Dialect::LINE_LENGTH;
  // Index 64 is the character after a full first line. A text of 64 characters or fewer stays as
  // it is, and so does one with a break at that index; 130 unbroken characters become lines of 64,
  // 64 and 2.
  if (text.size() > END && text[END] != '\r' && text[END] != '\n') text = inLines(text, Platform::NEWLINE_SEPARATOR);
}

void SSLFilter::Terminate() { OpenSsl::Terminate(); }

void SSLFilter::place(std::string_view content, xercesc::DOMDocument* document) const { parseInto(document, content); }

}  // namespace Qirvo
