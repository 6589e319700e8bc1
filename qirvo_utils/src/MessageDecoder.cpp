#include "MessageDecoder.h"

#include <algorithm>
#include <numeric>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TranscodingException.hpp>
#include <xercesc/util/XMLString.hpp>

namespace Qirvo {
namespace {

using xercesc::XMLRecognizer;
using Transcoder = std::unique_ptr<xercesc::XMLTranscoder>;

// What the library's reader asks of its transcoders.
constexpr XMLSize_t BLOCK_SIZE = 16 * 1024;

Transcoder made(xercesc::XMLTranscoder* transcoder, const XMLCh* name) {
  if (!transcoder) {
    ThrowXMLwithMemMgr1(xercesc::TranscodingException, xercesc::XMLExcepts::Trans_CantCreateCvtrFor, name,
                        xercesc::XMLPlatformUtils::fgMemoryManager);
  }
  return Transcoder{transcoder};
}

Transcoder transcoderFor(XMLRecognizer::Encodings encoding) {
  if (encoding == XMLRecognizer::UTF_8 || encoding == XMLRecognizer::US_ASCII) return nullptr;
  xercesc::XMLTransService::Codes failure{};
  return made(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding, failure, BLOCK_SIZE),
              XMLRecognizer::nameForEncoding(encoding));
}

// As the library's reader chooses: the encodings it reads itself by their family, any other by name.
Transcoder transcoderFor(std::u16string_view name) {
  std::u16string upper{name};
  xercesc::XMLString::upperCaseASCII(upper.data());
  if (const auto encoding = XMLRecognizer::encodingForName(upper.c_str()); encoding != XMLRecognizer::OtherEncoding) {
    return transcoderFor(encoding);
  }
  xercesc::XMLTransService::Codes failure{};
  return made(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(upper.c_str(), failure, BLOCK_SIZE),
              upper.c_str());
}

}  // namespace

MessageDecoder::MessageDecoder(XMLRecognizer::Encodings encoding) : m_Transcoder(transcoderFor(encoding)) {}

MessageDecoder::MessageDecoder(std::u16string_view name) : m_Transcoder(transcoderFor(name)) {}

std::u16string_view MessageDecoder::decode(const XMLByte* bytes, std::size_t size) {
  if (!m_Transcoder) {
    m_Characters.assign(bytes, bytes + size);
    return m_Characters;
  }
  m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
  std::size_t eaten = 0;
  std::size_t made = 0;
  while (eaten < m_Bytes.size()) {
    const std::size_t used = transcode(m_Bytes.data() + eaten, m_Bytes.size() - eaten, made, BLOCK_SIZE);
    if (used == 0) break;
    eaten += used;
  }
  m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(eaten));
  return {m_Characters.data(), made};
}

std::u16string_view MessageDecoder::decodeThrough(const XMLByte* bytes, std::size_t& size, char16_t last) {
  if (!m_Transcoder) {
    const XMLByte* found = std::find(bytes, bytes + size, last);
    if (found != bytes + size) size = static_cast<std::size_t>(found - bytes) + 1;
    return decode(bytes, size);
  }
  // A few characters at a time, whose sizes tell where the last one ends.
  constexpr std::size_t FEW = 64;
  std::size_t eaten = 0;
  std::size_t made = 0;
  while (eaten < size) {
    const std::size_t from = made;
    const std::size_t used = transcode(bytes + eaten, size - eaten, made, FEW);
    const auto characters = m_Characters.begin();
    if (const auto found = std::find(characters + from, characters + made, last); found != characters + made) {
      const auto through = found - characters + 1;
      size = eaten + std::accumulate(m_Sizes.begin() + from, m_Sizes.begin() + through, std::size_t{0});
      return {m_Characters.data(), static_cast<std::size_t>(through)};
    }
    if (used == 0) break;
    eaten += used;
  }
  size = eaten;
  return {m_Characters.data(), made};
}

// Appends at most `most` characters to the `made` ones; gives the bytes that they took.
std::size_t MessageDecoder::transcode(const XMLByte* bytes, std::size_t size, std::size_t& made, std::size_t most) {
  if (m_Characters.size() < made + most) {
    m_Characters.resize(made + most);
    m_Sizes.resize(made + most);
  }
  XMLSize_t eaten = 0;
  made += m_Transcoder->transcodeFrom(bytes, size, m_Characters.data() + made, most, eaten, m_Sizes.data() + made);
  return eaten;
}

}  // namespace Qirvo
