#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>
#include <xercesc/util/XercesDefs.hpp>

namespace Qirvo {

/// Counts the attributes of each start tag in the raw bytes of a message, as they are read and before the XML library
/// scans them: the library's work on one start tag grows with the square of its attributes. It reads the encodings
/// that the library detects from a message's first bytes (ASCII-compatible ones, UTF-16, UCS-4 and EBCDIC), and only
/// as far as it needs to tell start tags from the rest. Not thread-safe.
class StartTagCensus {
 public:
  /// Where the first attribute past the bound stands, counted from 1.
  struct Place {
    std::size_t line, column;
  };

  explicit StartTagCensus(std::size_t maxAttributes) : m_MaxAttributes(maxAttributes) {}

  /// Reads the next bytes of the message; gives the place of the first attribute past the bound once one is read.
  std::optional<Place> read(const XMLByte* bytes, std::size_t size);

 private:
  enum class State { TEXT, OPEN, BANG, COMMENT, CDATA, INSTRUCTION, DOCTYPE, DECLARATION, END_TAG, START_TAG };
  enum class Encoding { UNKNOWN, SINGLE_BYTE, EBCDIC, UTF16BE, UTF16LE, UCS4BE, UCS4LE };

  void detectEncoding();
  std::optional<Place> readUnits(const XMLByte* bytes, std::size_t size);
  /// Puts the bytes together into the units of a wide encoding, keeping a unit cut in two for the next bytes.
  std::size_t assemble(const XMLByte* bytes, std::size_t size);
  template <class Unit>
  std::optional<Place> scan(const Unit* units, std::size_t size);
  /// False when the unit is an attribute past the bound.
  bool step(char32_t unit);
  /// True when the unit opens, closes or stands in a quoted value.
  bool quoting(char32_t unit);
  void enter(State state);
  void leave() { enter(m_InDoctype ? State::DOCTYPE : State::TEXT); }

  std::size_t m_MaxAttributes;
  Encoding m_Encoding = Encoding::UNKNOWN;
  std::array<XMLByte, 4> m_Head{};
  std::size_t m_HeadSize = 0;
  std::array<XMLByte, 4> m_Partial{};
  std::size_t m_PartialSize = 0;
  std::vector<char32_t> m_Units;
  std::vector<unsigned char> m_Bytes;

  State m_State = State::TEXT;
  bool m_InDoctype = false;
  char32_t m_Quote = 0;
  char32_t m_Previous = 0;
  char32_t m_BeforePrevious = 0;
  std::size_t m_Attributes = 0;
  std::size_t m_Line = 1;
  std::size_t m_LineStart = 0;
  std::size_t m_Read = 0;
};

}  // namespace Qirvo
