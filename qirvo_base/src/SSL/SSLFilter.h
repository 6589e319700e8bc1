#pragma once

#include <string>
#include <string_view>

#include "SSL/Pkcs7Filter.h"

namespace Qirvo {

/// Signs and verifies PKCS#7 messages in the form of a PEM block without its first and last lines.
/// Buffer to XML parses the content and makes its root the document element.
class QIRVO_BASE_API SSLFilter : public Pkcs7Filter {
 public:
  /// Properties: the PKCS#12 file to sign with, its password, and a PEM file of the certificates to trust.
  static inline const std::string SSLCERTFILENAME = "SSLCertFileName";
  static inline const std::string SSLCERTPASSWD = "SSLCertPasswd";
  static inline const std::string SSLTRUSTEDCERTSFILE = "SSLTrustedCertsFile";

  SSLFilter();

  /// Whether the structure is signed data; verifies nothing. Throws std::runtime_error when the text holds none.
  static bool IsSigned(const std::string& text);
  /// Breaks a text into lines of 64 characters, separated by CR LF, unless its first line already ends there.
  static void Hack64bLines(std::string& text);

  /// Releases what the first SSL or P7M filter set up in the cryptographic library. Optional, and only for the end of
  /// the process.
  static void Terminate();

 private:
  void place(std::string_view content, xercesc::DOMDocument* document) const override;
};

}  // namespace Qirvo
