#pragma once

#include <string>
#include <string_view>

#include "SSL/Pkcs7Filter.h"

namespace Qirvo {

/// Signs and verifies PKCS#7 messages whose every Base64 line ends with a line feed.
/// Buffer to XML appends the content, in Base64, to the document element as an element "TIFF".
class QIRVO_BASE_API P7MFilter : public Pkcs7Filter {
 public:
  /// Properties: the PKCS#12 file to sign with, its password, and a PEM file of the certificates to trust.
  static inline const std::string P7MCERTFILENAME = "P7MCertFileName";
  static inline const std::string P7MCERTPASSWD = "P7MCertPasswd";
  static inline const std::string P7MTRUSTEDCERTSFILE = "P7MTrustedCertsFile";

  P7MFilter();

  /// Whether the structure is signed data; verifies nothing. Throws std::runtime_error when the text holds none.
  static bool IsSigned(const std::string& text);

 private:
  void place(std::string_view content, xercesc::DOMDocument* document) const override;
};

}  // namespace Qirvo
