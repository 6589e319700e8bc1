#include "CountedInput.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <xercesc/util/BinInputStream.hpp>

#include "MessageDecoder.h"
#include "MessageParser.h"

namespace Qirvo {
namespace {

bool isSpace(char16_t character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// A byte order mark comes decoded, or as the UTF-8 bytes that stand for themselves.
bool opensWithDeclaration(std::u16string_view start) {
  for (const std::u16string_view mark : {u"\uFEFF", u"\u00EF\u00BB\u00BF"}) {
    if (start.starts_with(mark)) start.remove_prefix(mark.size());
  }
  return start.starts_with(u"<?xml") && start.size() > 5 && isSpace(start[5]);
}

class CountedStream : public xercesc::BinInputStream {
 public:
  CountedStream(xercesc::BinInputStream* stream, const XMLCh* namedEncoding, Excess& excess,
                const std::optional<std::u16string>& declaredEncoding)
      : m_Stream(stream), m_NamedEncoding(namedEncoding), m_Excess(excess), m_DeclaredEncoding(declaredEncoding) {}

  XMLFilePos curPos() const override { return m_Stream->curPos() - m_Pending.size(); }
  const XMLCh* getContentType() const override { return m_Stream->getContentType(); }

  XMLSize_t readBytes(XMLByte* bytes, XMLSize_t most) override {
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
    const std::size_t size = readFully(bytes, most);
    m_Stage = Stage::BODY;
    if (m_NamedEncoding) {
      m_Decoder.emplace(std::u16string_view{m_NamedEncoding});
      return count(bytes, size);
    }
    const auto guessed = xercesc::XMLRecognizer::basicEncodingProbe(bytes, size);
    m_Decoder.emplace(guessed);
    std::size_t declaration = size;
    const std::u16string_view start = m_Decoder->decodeThrough(bytes, declaration, u'>');
    if (!opensWithDeclaration(start)) {
      m_Decoder.emplace(guessed);
      return count(bytes, size);
    }
    m_Pending.assign(bytes + declaration, bytes + size);
    m_Stage = Stage::DECLARATION;
    return pass(start, declaration);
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

  XMLSize_t count(const XMLByte* bytes, std::size_t size) { return pass(m_Decoder->decode(bytes, size), size); }

  XMLSize_t pass(std::u16string_view characters, std::size_t size) {
    m_Excess = m_Census.read(characters);
    return m_Excess ? 0 : size;
  }

  std::unique_ptr<xercesc::BinInputStream> m_Stream;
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
  setEncoding(input.getEncoding());
  setIssueFatalErrorIfNotFound(input.getIssueFatalErrorIfNotFound());
}

xercesc::BinInputStream* CountedInput::makeStream() const {
  xercesc::BinInputStream* stream = m_Input.makeStream();
  return stream ? new CountedStream(stream, getEncoding(), m_Excess, m_DeclaredEncoding) : nullptr;
}

}  // namespace Qirvo
