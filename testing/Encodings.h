/*
 * Turns UTF-8 text into the bytes of another encoding by way of UTF-16, which is what a Xerces
 * transcoder reads. Xerces must be initialised first, since that sets up fgTransService.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include "Utf8.h"

namespace Qirvo::Testing {

/// The UTF-8 text in the encoding that Xerces knows by that name, written by Xerces's own transcoder.
inline std::string encoded(std::u16string_view encoding, std::string_view text) {
  xercesc::XMLTransService::Codes failure{};
  const std::unique_ptr<xercesc::XMLTranscoder> transcoder{
      xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(std::u16string{encoding}.c_str(), failure,
                                                                      16 * 1024)};
  if (!transcoder) throw std::runtime_error("Xerces has no transcoder for " + Utf8::fromUtf16(encoding));
  const std::u16string characters = Utf8::toUtf16(text);
  std::string bytes;
  XMLByte block[16 * 1024];
  for (XMLSize_t done = 0; done < characters.size();) {
    XMLSize_t eaten = 0;
    // One call may take only part of the text, so `eaten` counts the UTF-16 units used and `size`
    // the bytes written. UnRep_Throw raises an exception for a character that the encoding lacks,
    // instead of replacing it.
    const XMLSize_t size = transcoder->transcodeTo(characters.data() + done, characters.size() - done, block,
                                                   sizeof block, eaten, xercesc::XMLTranscoder::UnRep_Throw);
    // Without progress the loop would never end.
    if (eaten == 0) throw std::runtime_error("Xerces cannot write the text in " + Utf8::fromUtf16(encoding));
    bytes.append(reinterpret_cast<const char*>(block), size);
    done += eaten;
  }
  return bytes;
}

}  // namespace Qirvo::Testing
