/*
 * Serialises the document and discards the text, so the work serves only as a test that it can be
 * written; the buffer overload merely rejects a null input and never touches its output.
 */
#include "ZipFilter.h"

#include "XmlUtil.h"

namespace Qirvo {

AbstractFilter::FilterResult ZipFilter::ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& /*headers*/,
                                                       bool /*asClient*/) {
  XmlUtil::SerializeToString(document);
  return Completed;
}

AbstractFilter::FilterResult ZipFilter::ProcessMessage(WorkItem<ManagedBuffer> input,
                                                       WorkItem<ManagedBuffer> /*output*/,
                                                       NameValueCollection& /*headers*/, bool /*asClient*/) {
  if (!input.get()) throw std::runtime_error("Input document is empty");
  return Completed;
}

}  // namespace Qirvo
