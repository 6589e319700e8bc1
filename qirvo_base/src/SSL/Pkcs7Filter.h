#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "AbstractFilter.h"

namespace Qirvo {

struct Pkcs7Dialect;
class Pkcs7Signer;
class Pkcs7Verifier;

/// What P7MFilter and SSLFilter share. The server side signs a buffer or a serialised document as PKCS#7 signed data in
/// Base64; the client side verifies such a message and unpacks it. Every failure of either is a std::runtime_error.
///
/// Properties and certificate files are read for each message, but a file is only parsed again when it has changed.
class QIRVO_BASE_API Pkcs7Filter : public AbstractFilter {
 public:
  using AbstractFilter::ProcessMessage;
  /// After a refused signature the output holds the content that was refused.
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  /// Client side only.
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output, NameValueCollection& headers,
                              bool asClient) override;
  /// Server side only.
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;

  bool isMethodSupported(FilterMethod method, bool asClient) override;

 protected:
  Pkcs7Filter(FilterType::FilterTypeEnum type, const Pkcs7Dialect& dialect);

  static bool IsSigned(std::string_view text, const Pkcs7Dialect& dialect);
  /// The text in lines of 64 characters, with the separator between them.
  static std::string inLines(std::string_view text, std::string_view separator);

 private:
  /// Puts verified content into the caller's document.
  virtual void place(std::string_view content, xercesc::DOMDocument* document) const = 0;

  void ValidateProperties() const;
  void sign(std::string_view content, ManagedBuffer& output);
  void verify(std::string_view text, ManagedBuffer& output);
  const Pkcs7Signer& currentSigner();
  const Pkcs7Verifier& currentVerifier();

  const Pkcs7Dialect* m_Dialect;
  std::shared_ptr<const Pkcs7Signer> m_Signer;
  std::shared_ptr<const Pkcs7Verifier> m_Verifier;
};

}  // namespace Qirvo
