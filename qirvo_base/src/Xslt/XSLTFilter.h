#pragma once

#include <string>
#include <xalanc/XalanTransformer/XercesDOMWrapperParsedSource.hpp>

#include "AbstractFilter.h"
#include "BaseExport.h"

namespace Qirvo {

/// Applies an XSLT stylesheet to a message. Any number of threads may use one filter: each thread compiles a stylesheet
/// when it first needs it, and never reads that file again.
///
/// A transformation throws std::invalid_argument when no stylesheet is named and std::runtime_error when it fails; what
/// an extension function throws passes through. A failure leaves the output and the headers as they were.
class QIRVO_BASE_API XSLTFilter : public AbstractFilter {
 public:
  /// The stylesheet file: a header, else a property.
  static inline const std::string XSLTFILE = "XSLTFILE";
  /// Each header whose name starts with this is the stylesheet parameter of that whole name, for this message only.
  /// Its value is an XPath expression, so a text carries its own quotes.
  static inline const std::string XSLTPARAM = "XSLTPARAM";
  /// The header in which the filter reports the stylesheet's output method, as one of the three values that follow.
  static inline const std::string XSLTOUTPUTFORMAT = "XSLTOUTPUTFORMAT";
  static inline const std::string OUTPUT_METHOD_XML = "OUTPUT_METHOD_XML";
  static inline const std::string OUTPUT_METHOD_TEXT = "OUTPUT_METHOD_TEXT";
  static inline const std::string OUTPUT_METHOD_NONE = "OUTPUT_METHOD_NONE";
  /// Callers may set these two headers; the filter does not read them.
  static inline const std::string XSLTUSEEXT = "XSLTUSEEXT";
  static inline const std::string XSLTCRTPARSESOURCE = "XSLTPSRC";

  /// The first filter of a process installs the extension functions.
  XSLTFilter();

  /// Wraps a document once for many transformations. The document must not change, and must outlive the wrapper, which
  /// the caller frees with releaseSource. Null gives null.
  static xalanc::XercesDOMWrapperParsedSource* parseSource(const xercesc::DOMDocument* document);
  static void releaseSource(xalanc::XercesDOMWrapperParsedSource* source) { delete source; }

  using AbstractFilter::ProcessMessage;
  /// The root element of the result replaces that of the document.
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  /// The output is zero-terminated.
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, unsigned char** output, NameValueCollection& headers,
                              bool asClient) override;
  FilterResult ProcessMessage(xalanc::XercesDOMWrapperParsedSource* source, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient);

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override {
    return method == XmlToXml || method == XmlToBuffer || method == BufferToBuffer;
  }
  bool canLogPayload() override { return true; }

 private:
  /// Picks the stylesheet file, and gives this thread's transformer the message's parameters.
  std::string getTransform(const NameValueCollection& headers) const;
  /// What every transformation does before and after `run`, which gets the transformer and the stylesheet.
  template <class Run>
  void transform(FilterMethod method, NameValueCollection& headers, Run run) const;
};

}  // namespace Qirvo
