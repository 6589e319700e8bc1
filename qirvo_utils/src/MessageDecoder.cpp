/*
 * Decodes message bytes with the transcoder that Xerces makes for their encoding, or widens them
 * one to one when there is none. The normal path takes a message piece by piece and keeps an
 * unfinished character for the next call. The declaration path instead works on the start of a
 * message, keeps no bytes back and reports how many it used, so that the rest can be decoded in
 * another encoding. Both paths write to the same character buffer, so each result is overwritten
 * by the next call.
 */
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
// Enough bytes of UTF-8 for a byte order mark, "<?xml" and a blank.
constexpr std::size_t OPENING = 9;

bool isBlank(char16_t character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// A byte order mark comes decoded, or as the UTF-8 bytes that stand for themselves.
bool opensWithDeclaration(std::u16string_view start) {
  for (const std::u16string_view mark : {u"\uFEFF", u"\u00EF\u00BB\u00BF"}) {
    if (start.starts_with(mark)) start.remove_prefix(mark.size());
  }
  // The blank is required so that "<?xml-stylesheet" is not taken for a declaration.
  return start.starts_with(u"<?xml") && start.size() > 5 && isBlank(start[5]);
}

std::u16string_view nothing(std::size_t& size) {
  size = 0;
  return {};
}

Transcoder made(xercesc::XMLTranscoder* transcoder, const XMLCh* name) {
  // A null must not get through, since an empty transcoder means that bytes stand for themselves.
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
  // Upper case makes "utf-8" and "UTF-8" find the same encoding.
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
    // Each byte becomes one character, so C3 A9 gives U+00C3 and U+00A9, not one letter.
    m_Characters.assign(bytes, bytes + size);
    return m_Characters;
  }
  // The new bytes go behind those left from the last call, which may begin a character that they
  // complete.
  m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
  std::size_t eaten = 0;
  std::size_t made = 0;
  while (eaten < m_Bytes.size()) {
    const std::size_t used = transcode(m_Bytes.data() + eaten, m_Bytes.size() - eaten, made, BLOCK_SIZE);
    // Nothing used means that only part of a character is left. In little-endian UTF-16, 3C 00 3F
    // gives "<" and 3F waits.
    if (used == 0) break;
    eaten += used;
  }
  m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(eaten));
  return {m_Characters.data(), made};
}

std::u16string_view MessageDecoder::decodeDeclaration(const XMLByte* bytes, std::size_t& size) {
  if (!m_Transcoder) {
    if (!opensWithDeclaration(decode(bytes, std::min(size, OPENING)))) return nothing(size);
    const XMLByte* end = std::find(bytes, bytes + size, '>');
    // For <?xml version="1.0"?><a> the size becomes 21. Without a ">" it stays as given.
    if (end != bytes + size) size = static_cast<std::size_t>(end - bytes) + 1;
    return decode(bytes, size);
  }
  // A few characters at a time, whose sizes tell where the last one ends.
  constexpr std::size_t FEW = 64;
  std::size_t eaten = 0;
  std::size_t made = 0;
  while (eaten < size) {
    const std::size_t from = made;
    const std::size_t used = transcode(bytes + eaten, size - eaten, made, FEW);
    // Only the first round is tested, as one that yields no characters fails here and ends the
    // call.
    if (from == 0 && !opensWithDeclaration({m_Characters.data(), made})) return nothing(size);
    const auto characters = m_Characters.begin();
    if (const auto end = std::find(characters + from, characters + made, '>'); end != characters + made) {
      const auto through = end - characters + 1;
      // Sizes of earlier rounds are already in the eaten bytes. If a 70-character declaration in
      // UTF-16 takes two rounds of 64 and 6 characters, this gives 128 + 12 = 140.
      size = eaten + std::accumulate(m_Sizes.begin() + from, m_Sizes.begin() + through, std::size_t{0});
      return {m_Characters.data(), static_cast<std::size_t>(through)};
    }
    if (used == 0) break;
    eaten += used;
  }
  // Bytes of an incomplete last character are not counted.
  size = eaten;
  return {m_Characters.data(), made};
}

// Appends at most `most` characters to the `made` ones; gives the bytes that they took.
std::size_t MessageDecoder::transcode(const XMLByte* bytes, std::size_t size, std::size_t& made, std::size_t most) {
  // The buffers only grow here, so the valid length is the made count, not their size.
  if (m_Characters.size() < made + most) {
    m_Characters.resize(made + most);
    m_Sizes.resize(made + most);
  }
  XMLSize_t eaten = 0;
  // Characters and their sizes land at the same index, behind the earlier ones; the count rises
  // only after the call has used its old value.
  made += m_Transcoder->transcodeFrom(bytes, size, m_Characters.data() + made, most, eaten, m_Sizes.data() + made);
  return eaten;
}

}  // namespace Qirvo
