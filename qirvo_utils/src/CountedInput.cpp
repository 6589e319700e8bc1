/*
 * Puts a counting stream between an XML input and the library, so that a start tag with too many
 * attributes is found before the library receives it. The first read settles the encoding and
 * hands out no more than the XML declaration if there is one; later reads are decoded, counted and
 * passed on. Once the census reports an excess, the stream yields no more bytes. The excess and
 * the declared encoding are shared with the caller by reference.
 */
#include "CountedInput.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>
#include <xercesc/util/BinInputStream.hpp>

#include "MessageDecoder.h"
#include "MessageParser.h"

namespace Qirvo {
namespace {

// Bytes are decoded a slice at a time, so that a refusal leaves the rest of a read undecoded.
constexpr std::size_t SLICE = 16 * 1024;

class CountedStream : public xercesc::BinInputStream {
 public:
  CountedStream(xercesc::BinInputStream* stream, const XMLCh* namedEncoding, Excess& excess,
                const std::optional<std::u16string>& declaredEncoding)
      : m_Stream(stream), m_NamedEncoding(namedEncoding), m_Excess(excess), m_DeclaredEncoding(declaredEncoding) {}

  // Pending bytes have left the inner stream but not reached the library. After a head of 1,000
  // bytes with a declaration of 40, 960 are pending and the position is 40.
  XMLFilePos curPos() const override { return m_Stream->curPos() - m_Pending.size(); }
  const XMLCh* getContentType() const override { return m_Stream->getContentType(); }

  XMLSize_t readBytes(XMLByte* bytes, XMLSize_t most) override {
    // An excess that is already set makes the stream end at once, so the caller has to pass an
    // empty one.
    if (m_Excess) return 0;
    switch (m_Stage) {
      case Stage::HEAD: return readHead(bytes, most);
      case Stage::DECLARATION:
        // The library asks again once it has read the declaration.
        if (!m_DeclaredEncoding) return 0;
        m_Decoder.emplace(*m_DeclaredEncoding);
        m_Stage = Stage::BODY;
        [[fallthrough]];
      case Stage::BODY: return count(bytes, take(bytes, most));
    }
    return 0;
  }

 private:
  enum class Stage { HEAD, DECLARATION, BODY };

  // The library guesses the encoding from the first bytes that it is given and reads a declaration in it, so those
  // bytes end where the declaration does. Only a declaration can make it read the rest in another encoding.
  XMLSize_t readHead(XMLByte* bytes, XMLSize_t most) {
    // A short read could cut the declaration in two, so the head is filled as far as the input
    // allows.
    const std::size_t size = readFully(bytes, most);
    m_Stage = Stage::BODY;
    if (m_NamedEncoding) {
      m_Decoder.emplace(std::u16string_view{m_NamedEncoding});
      return count(bytes, size);
    }
    const auto guessed = xercesc::XMLRecognizer::basicEncodingProbe(bytes, size);
    m_Decoder.emplace(guessed);
    std::size_t declaration = size;
    const std::u16string_view characters = m_Decoder->decodeDeclaration(bytes, declaration);
    if (characters.empty()) {
      // The search for a declaration has already used the decoder on these bytes; counting them
      // from the start needs a fresh one.
      m_Decoder.emplace(guessed);
      return count(bytes, size);
    }
    read(characters);  // a declaration holds no start tag
    // The library's buffer holds these bytes too, but the returned size does not cover them, so
    // they have to be delivered again.
    m_Pending.assign(bytes + declaration, bytes + size);
    m_Stage = Stage::DECLARATION;
    return declaration;
  }

  std::size_t readFully(XMLByte* bytes, std::size_t most) {
    std::size_t size = 0;
    while (size < most) {
      const std::size_t read = m_Stream->readBytes(bytes + size, most - size);
      if (read == 0) break;
      size += read;
    }
    return size;
  }

  std::size_t take(XMLByte* bytes, std::size_t most) {
    if (m_Pending.empty()) return m_Stream->readBytes(bytes, most);
    const std::size_t size = std::min(most, m_Pending.size());
    std::copy_n(m_Pending.begin(), size, bytes);
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(size));
    return size;
  }

  XMLSize_t count(const XMLByte* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size && !m_Excess; done += SLICE) {
      // 40,000 bytes make slices of 16,384, 16,384 and 7,232.
      const std::span<const XMLByte> slice{bytes + done, std::min(SLICE, size - done)};
      m_Excess = m_Decoder->passesBytes() ? m_Census.read(slice) : read(m_Decoder->decode(slice.data(), slice.size()));
    }
    // An excess withholds the whole read, including the slices before it, so the library never
    // sees the offending tag.
    return m_Excess ? 0 : size;
  }

  Excess read(std::u16string_view characters) { return m_Census.read(std::span{characters}); }

  std::unique_ptr<xercesc::BinInputStream> m_Stream;
  // Points to the encoding held by the CountedInput, which therefore has to outlive its stream.
  const XMLCh* m_NamedEncoding;
  Excess& m_Excess;
  const std::optional<std::u16string>& m_DeclaredEncoding;
  Stage m_Stage = Stage::HEAD;
  std::optional<MessageDecoder> m_Decoder;
  std::vector<XMLByte> m_Pending;
  StartTagCensus m_Census{MessageParser::MAX_ATTRIBUTES};
};

}  // namespace

CountedInput::CountedInput(const xercesc::InputSource& input, Excess& excess,
                           const std::optional<std::u16string>& declaredEncoding)
    : InputSource(input.getSystemId(), input.getPublicId()),
      m_Input(input),
      m_Excess(excess),
      m_DeclaredEncoding(declaredEncoding) {
  // The library asks this object, not the wrapped input, for the encoding, so a name given by the
  // caller must be carried over.
  setEncoding(input.getEncoding());
  setIssueFatalErrorIfNotFound(input.getIssueFatalErrorIfNotFound());
}

xercesc::BinInputStream* CountedInput::makeStream() const {
  xercesc::BinInputStream* stream = m_Input.makeStream();
  // A null stream is passed on as it is, which leaves the handling of an input that cannot be
  // opened to the library.
  return stream ? new CountedStream(stream, getEncoding(), m_Excess, m_DeclaredEncoding) : nullptr;
}

}  // namespace Qirvo
