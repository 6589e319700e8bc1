/*
 * Converts the content field of a message between its wire form and plain text or bytes. Text has
 * its length in front, within the compressed stream if there is one; compressed bytes have it
 * ahead of the stream, and uncompressed bytes have none. Inflater yields just the number of bytes
 * that such a length asks for.
 */
#include "ActiveMq/OpenWire/Body.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>

#include "ActiveMq/OpenWire/JavaText.h"
#include "ActiveMq/OpenWire/Reader.h"
#include "Handle.h"
#include "Narrow.h"

namespace Qirvo::OpenWire::Body {
namespace {

/// Inflates a zlib stream piece by piece, so that a false length reserves no memory.
class Inflater {
 public:
  explicit Inflater(std::string_view compressed)
      : m_Stream{.next_in = reinterpret_cast<const Bytef*>(compressed.data()),
                 .avail_in = narrow<uInt>(compressed.size())} {
    if (inflateInit(&m_Stream) != Z_OK) throw std::bad_alloc{};
  }

  std::string take(std::size_t size) {
    // The length comes from the message, so it is checked before any work is done for it.
    if (size > MAX_FRAME_SIZE) throwMalformed("a compressed body is too large");
    std::string bytes;
    std::array<Bytef, 16 * 1024> piece;
    while (bytes.size() < size) {
      m_Stream.next_out = piece.data();
      // Never asks for more than is still due, so that the next take() goes on right behind:
      // decodeText takes the length first, then the text.
      m_Stream.avail_out = narrow<uInt>(std::min(piece.size(), size - bytes.size()));
      const int result = inflate(&m_Stream, Z_NO_FLUSH);
      bytes.append(piece.data(), m_Stream.next_out);
      // The stream may end only together with the last byte wanted. Input that stops early makes
      // inflate return an error, so the loop cannot spin.
      if (result != Z_OK && (result != Z_STREAM_END || bytes.size() < size)) {
        throwMalformed("a compressed body is damaged");
      }
    }
    return bytes;
  }

 private:
  z_stream m_Stream;
  // Points into this object, so an Inflater must not be moved or copied.
  Handle<z_stream, inflateEnd> m_End{&m_Stream};
};

}  // namespace

void writeText(Writer& out, std::string_view text) {
  // Owns the bytes that text views from here on, so it must outlive the write below.
  const auto encoded = JavaText::encode(text, JavaText::Halves::REFUSE);
  if (encoded) text = *encoded;
  // The outer length counts the inner one: 5 bytes of text are written as the flag, 9, 5 and the
  // text.
  out.flag(true).number(narrow<std::int32_t>(INT32_SIZE + text.size())).counted<std::int32_t>(text);
}

std::string decodeText(std::string_view content, bool compressed) {
  if (!compressed) return JavaText::decode(Reader{content}.counted<std::uint32_t>(), JavaText::Halves::REFUSE);
  Inflater inflater{content};
  const auto size = Reader{inflater.take(sizeof(std::uint32_t))}.number<std::uint32_t>();
  return JavaText::decode(inflater.take(size), JavaText::Halves::REFUSE);
}

std::string decodeBytes(std::string_view content, bool compressed) {
  if (!compressed) return std::string{content};
  // The stream may go on beyond this size: Java compresses its whole buffer.
  Reader in{content};
  const auto size = in.number<std::uint32_t>();
  return Inflater{in.rest()}.take(size);
}

}  // namespace Qirvo::OpenWire::Body
