/*
 * Supplies the parts in which P7M messages differ from the shared PKCS#7 flow: a table of property
 * names, failure texts and two functions, and the way verified content enters a document. The
 * constructor hands the table to the base class, which calls its read function for incoming
 * messages and its frame function for outgoing ones. The base class calls place only after
 * verification has succeeded.
 */
#include "SSL/P7MFilter.h"

#include <openssl/evp.h>
#include <xercesc/dom/DOM.hpp>

#include "Base64.h"
#include "SSL/Pkcs7Dialect.h"
#include "Trace.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

// The flag for one long line is set when no line feed comes before the last character of real
// text. In "QUJD\n" the line feed is at 4 and the last character at 3, so it is set; in
// "QUJD\nREVG" they are at 4 and 8, so it is not. Without a line feed, find gives npos, which
// exceeds every index, and the flag is set too.
OpenSsl::Pkcs7Ptr B64_read_PKCS7(std::string_view text) {
  QIRVO_DEBUG("Ready to start verify process ");
  const OpenSsl::BioPtr decoder{BIO_new(BIO_f_base64())};
  if (!decoder) return nullptr;
  // The decoder reads either lines or one long line, and must be told which.
  if (text.find('\n') > text.find_last_not_of("\r\n")) BIO_set_flags(decoder.get(), BIO_FLAGS_BASE64_NO_NL);
  // The chain takes over the reader, hence the release; BIO_free_all on the decoder then frees
  // both.
  BIO_push(decoder.get(), OpenSsl::readerOf(text).release());
  return OpenSsl::Pkcs7Ptr{d2i_PKCS7_bio(decoder.get(), nullptr)};
}

// The last line arrives without its line feed, so one is added here to make all lines end alike.
std::string endLastLine(std::string lines) {
  lines += '\n';
  QIRVO_DEBUG("Current message : [" << lines << "]");
  return lines;
}

std::string openFailure(const std::string& /*file*/) { return "Error while open file for read public key : ["; }

// Built at its first use: it holds views of the class's name constants, which a load-time copy could see before
// they are initialised.
const Pkcs7Dialect& dialect() {
  // Must live as long as the process: filters keep a pointer to it, and signers a reference to its
  // failure texts.
  static const Pkcs7Dialect instance{
      .properties = {.certificateFile = P7MFilter::P7MCERTFILENAME,
                     .password = P7MFilter::P7MCERTPASSWD,
                     .passwordLabel = "P7MCERTPASSWD",
                     .trustedFile = P7MFilter::P7MTRUSTEDCERTSFILE},
      .failures = {.open = openFailure,
                   .parse = "Error\twhile parse pkcs12 object  : [",
                   .parseEnd = "]",
                   .setType = "Error\twhile setting type  : [",
                   .addSignature = "Error while adding signature to pkcs7 object : [",
                   .start = "Error while data initialization to pkcs7 object : [",
                   .finish = "Error while data terminating process : [",
                   .write = "Error while writing data to bio buffer : ["},
      .read = B64_read_PKCS7,
      .frame = endLastLine,
  };
  return instance;
}

}  // namespace

P7MFilter::P7MFilter() : Pkcs7Filter(FilterType::P7M, dialect()) {}

bool P7MFilter::IsSigned(const std::string& text) {
  QIRVO_DEBUG("Message before design is : [" << text << "]");
  return Pkcs7Filter::IsSigned(text, dialect());
}

void P7MFilter::place(std::string_view content, xercesc::DOMDocument* document) const {
  QIRVO_DEBUG("Deserializing document");
  xercesc::DOMDocument& target = supplied(document);
  xercesc::DOMElement* root = target.getDocumentElement();
  if (!root) throw std::logic_error("The DOMDocument supplied to ProcessMessage has no document element");

  // The document owns the nodes that it creates, also before they are appended.
  xercesc::DOMElement* element = target.createElement(u"TIFF");
  QIRVO_DEBUG("TIFF elem. created.");
  const std::string text = Base64::encode(content);
  QIRVO_DEBUG("TIFF in Base64 format : [" << text << "]");
  xercesc::DOMText* node = target.createTextNode(Utf8::toUtf16(text).c_str());
  QIRVO_DEBUG("TextNode with encoded value created");
  element->appendChild(node);
  QIRVO_DEBUG("TextNode appended");
  // Attached last, so that a failure while encoding or creating nodes leaves the visible tree
  // unchanged.
  root->appendChild(element);
  QIRVO_DEBUG("Original node appended");
}

}  // namespace Qirvo
