/*
 * Writes properties as a 32-bit count followed by a name, a tag and a value for each, and reads
 * them back. A value whose type has no counterpart in cms::PropertyValue is kept as an
 * EncodedValue, its raw bytes with the tag, so that encode can write it again unchanged.
 */
#include "ActiveMq/OpenWire/PropertyMap.h"

#include "ActiveMq/OpenWire/JavaText.h"
#include "ActiveMq/OpenWire/Reader.h"
#include "ActiveMq/OpenWire/Writer.h"
#include "Narrow.h"

namespace Qirvo::OpenWire::PropertyMap {
namespace {

// The position of each name is its number on the wire, from NONE as 0 to LONG_TEXT as 13, so the
// order must stay.
enum Tag : std::uint8_t {
  NONE,
  BOOL,
  INT8,
  CHAR,
  INT16,
  INT32,
  INT64,
  DOUBLE,
  FLOAT,
  TEXT,
  BYTES,
  MAP,
  LIST,
  LONG_TEXT
};

constexpr std::size_t LONG_TEXT_SIZE = 8191;
constexpr int MAX_NESTING = 32;

struct ValueWriter {
  Writer& out;

  Writer& tag(Tag value) const { return out.number<std::uint8_t>(value); }

  void operator()(bool value) const { tag(BOOL).flag(value); }
  void operator()(std::int8_t value) const { tag(INT8).number(value); }
  void operator()(std::int16_t value) const { tag(INT16).number(value); }
  void operator()(std::int32_t value) const { tag(INT32).number(value); }
  void operator()(std::int64_t value) const { tag(INT64).number(value); }
  // The bytes already begin with their tag.
  void operator()(const cms::EncodedValue& value) const { out.raw(value.bytes); }

  // The broker reads these as standard UTF-8: in Java's form they would not match selectors.
  void operator()(const std::string& value) const {
    // A text of 8190 bytes is still TEXT; one of 8191 is LONG_TEXT.
    if (value.size() < LONG_TEXT_SIZE) {
      tag(TEXT).counted<std::uint16_t>(value);
    } else {
      tag(LONG_TEXT).counted<std::int32_t>(value);
    }
  }
};

cms::PropertyValue readValue(Reader& in, int depth);

void skipForeignValue(Reader& in, std::uint8_t tag, int depth) {
  switch (tag) {
    case NONE: break;
    case CHAR: in.take(2); break;
    case FLOAT: in.take(4); break;
    case DOUBLE: in.take(8); break;
    case BYTES: in.counted<std::uint32_t>(); break;
    case MAP:
    case LIST:
      // Bounds the recursion through readValue, and so the stack. With the outermost value at
      // depth 0, 32 levels of maps and lists pass and the next throws.
      if (depth == MAX_NESTING) throwMalformed("a property is nested too deeply");
      for (auto left = in.number<std::int32_t>(); left > 0; --left) {
        if (tag == MAP) in.counted<std::uint16_t>();
        // The value is dropped; reading it only moves the reader on, while the span in the
        // outermost readValue records the bytes.
        readValue(in, depth + 1);
      }
      break;
    default: throwMalformed("a property has an unknown type");
  }
}

cms::PropertyValue readValue(Reader& in, int depth) {
  switch (const auto tag = in.number<std::uint8_t>()) {
    case BOOL: return in.flag();
    case INT8: return in.number<std::int8_t>();
    case INT16: return in.number<std::int16_t>();
    case INT32: return in.number<std::int32_t>();
    case INT64: return in.number<std::int64_t>();
    case TEXT: return JavaText::decode(in.counted<std::uint16_t>());
    case LONG_TEXT: return JavaText::decode(in.counted<std::uint32_t>());
    default:
      // The tag has already been taken, so it is written again in front of the span: a FLOAT is
      // kept as 5 bytes.
      return cms::EncodedValue{Writer{}.number(tag).raw(in.span([&] { skipForeignValue(in, tag, depth); })).release()};
  }
}

}  // namespace

std::string encode(const cms::Properties& properties) {
  Writer out;
  out.number(narrow<std::int32_t>(properties.size()));
  for (const auto& [name, value] : properties) std::visit(ValueWriter{out.countedText(name)}, value);
  return out.release();
}

cms::Properties decode(std::string_view bytes) {
  Reader in{bytes};
  cms::Properties properties;
  for (auto left = in.number<std::int32_t>(); left > 0; --left) {
    // Read in a statement of its own, because the order in which a call's arguments are evaluated
    // is not fixed.
    std::string name = in.countedText();
    // Of two entries with the same name, the later wins.
    properties.insert_or_assign(std::move(name), readValue(in, 0));
  }
  return properties;
}

}  // namespace Qirvo::OpenWire::PropertyMap
