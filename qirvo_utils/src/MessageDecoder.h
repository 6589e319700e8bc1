#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <xercesc/framework/XMLRecognizer.hpp>
#include <xercesc/util/TransService.hpp>

namespace Qirvo {

/// Turns the bytes of a message into the characters that the XML library reads from them, with the transcoder that
/// the library itself makes for their encoding. Bytes of UTF-8 and US-ASCII stand for themselves, since their markup
/// is ASCII. Not thread-safe.
class MessageDecoder {
 public:
  /// The encoding that the library guesses from the first bytes.
  explicit MessageDecoder(xercesc::XMLRecognizer::Encodings encoding);
  /// An encoding as the library names it. Throws the library's TranscodingException when it has no transcoder for it.
  explicit MessageDecoder(std::u16string_view name);

  /// True when the bytes stand for themselves and need no decoding.
  bool passesBytes() const { return !m_Transcoder; }
  /// The characters of the next bytes, valid until the next call. A character cut in two waits for the bytes that
  /// complete it. Throws the library's exception for bytes that the encoding does not have.
  std::u16string_view decode(const XMLByte* bytes, std::size_t size);
  /// Of bytes that begin a message: the characters of the XML declaration that they open with, through its first ">"
  /// or through the end, and `size` becomes the bytes that those take; nothing when they open with no declaration. It
  /// reads no further, so that bytes in another encoding beyond are left alone.
  std::u16string_view decodeDeclaration(const XMLByte* bytes, std::size_t& size);

 private:
  std::size_t transcode(const XMLByte* bytes, std::size_t size, std::size_t& made, std::size_t most);

  std::unique_ptr<xercesc::XMLTranscoder> m_Transcoder;
  std::vector<XMLByte> m_Bytes;
  std::u16string m_Characters;
  std::vector<unsigned char> m_Sizes;
};

}  // namespace Qirvo
