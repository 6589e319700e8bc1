#include "StartTagCensus.h"

#include <algorithm>
#include <initializer_list>

namespace Qirvo {
namespace {

// EBCDIC code pages agree on the characters that mark up a start tag; the bracket differs, so both places count.
constexpr std::array<unsigned char, 256> EBCDIC_MARKUP = [] {
  std::array<unsigned char, 256> table{};
  const struct {
    unsigned char code;
    char ascii;
  } marks[] = {{0x4C, '<'}, {0x6E, '>'}, {0x7E, '='}, {0x7F, '"'}, {0x7D, '\''}, {0x5A, '!'},  {0x6F, '?'},
               {0x61, '/'}, {0x60, '-'}, {0xC4, 'D'}, {0xBB, ']'}, {0xBD, ']'},  {0x25, '\n'}, {0x15, '\n'}};
  for (const auto& mark : marks) table[mark.code] = static_cast<unsigned char>(mark.ascii);
  return table;
}();

bool startsWith(const std::array<XMLByte, 4>& head, std::initializer_list<XMLByte> bytes) {
  return std::equal(bytes.begin(), bytes.end(), head.begin());
}

}  // namespace

std::optional<StartTagCensus::Place> StartTagCensus::read(const XMLByte* bytes, std::size_t size) {
  if (m_Encoding == Encoding::UNKNOWN) {
    for (; m_HeadSize < m_Head.size() && size > 0; --size) m_Head[m_HeadSize++] = *bytes++;
    // A message too short for the library to tell its encoding is too short to matter.
    if (m_HeadSize < m_Head.size()) return std::nullopt;
    detectEncoding();
    if (auto place = readUnits(m_Head.data(), m_Head.size())) return place;
  }
  return readUnits(bytes, size);
}

void StartTagCensus::detectEncoding() {
  const auto& head = m_Head;
  if (startsWith(head, {0x00, 0x00, 0xFE, 0xFF}) || startsWith(head, {0x00, 0x00, 0x00, 0x3C})) {
    m_Encoding = Encoding::UCS4BE;
  } else if (startsWith(head, {0xFF, 0xFE, 0x00, 0x00}) || startsWith(head, {0x3C, 0x00, 0x00, 0x00})) {
    m_Encoding = Encoding::UCS4LE;
  } else if (startsWith(head, {0xFE, 0xFF}) || startsWith(head, {0x00, 0x3C})) {
    m_Encoding = Encoding::UTF16BE;
  } else if (startsWith(head, {0xFF, 0xFE}) || startsWith(head, {0x3C, 0x00})) {
    m_Encoding = Encoding::UTF16LE;
  } else if (startsWith(head, {0x4C, 0x6F, 0xA7, 0x94})) {
    m_Encoding = Encoding::EBCDIC;
  } else {
    m_Encoding = Encoding::SINGLE_BYTE;
  }
}

std::optional<StartTagCensus::Place> StartTagCensus::readUnits(const XMLByte* bytes, std::size_t size) {
  switch (m_Encoding) {
    case Encoding::SINGLE_BYTE: return scan(bytes, size);
    case Encoding::EBCDIC:
      m_Bytes.resize(size);
      std::transform(bytes, bytes + size, m_Bytes.begin(), [](XMLByte code) { return EBCDIC_MARKUP[code]; });
      return scan(m_Bytes.data(), size);
    default: {
      const std::size_t units = assemble(bytes, size);
      return scan(m_Units.data(), units);
    }
  }
}

std::size_t StartTagCensus::assemble(const XMLByte* bytes, std::size_t size) {
  const bool wide = m_Encoding == Encoding::UCS4BE || m_Encoding == Encoding::UCS4LE;
  const bool bigEndian = m_Encoding == Encoding::UCS4BE || m_Encoding == Encoding::UTF16BE;
  const std::size_t width = wide ? 4 : 2;
  m_Units.clear();
  for (std::size_t i = 0; i < size; ++i) {
    m_Partial[m_PartialSize++] = bytes[i];
    if (m_PartialSize < width) continue;
    char32_t unit = 0;
    for (std::size_t b = 0; b < width; ++b) unit = unit << 8 | m_Partial[bigEndian ? b : width - 1 - b];
    m_Units.push_back(unit);
    m_PartialSize = 0;
  }
  return m_Units.size();
}

template <class Unit>
std::optional<StartTagCensus::Place> StartTagCensus::scan(const Unit* units, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t unit = units[i];
    if (unit == '\n') {
      ++m_Line;
      m_LineStart = m_Read + i + 1;
    }
    if (!step(unit)) return Place{m_Line, m_Read + i - m_LineStart + 1};
  }
  m_Read += size;
  return std::nullopt;
}

bool StartTagCensus::step(char32_t unit) {
  const char32_t previous = m_Previous;
  const char32_t beforePrevious = m_BeforePrevious;
  m_BeforePrevious = previous;
  m_Previous = unit;
  switch (m_State) {
    case State::TEXT:
      if (unit == '<') enter(State::OPEN);
      break;
    case State::OPEN:
      enter(unit == '!'   ? State::BANG
            : unit == '?' ? State::INSTRUCTION
            : unit == '/' ? State::END_TAG
                          : State::START_TAG);
      break;
    case State::BANG:
      enter(unit == '-'   ? State::COMMENT
            : m_InDoctype ? State::DECLARATION
            : unit == 'D' ? State::DOCTYPE
                          : State::CDATA);
      break;
    case State::COMMENT:
      if (unit == '>' && previous == '-' && beforePrevious == '-') leave();
      break;
    case State::CDATA:
      if (unit == '>' && previous == ']' && beforePrevious == ']') leave();
      break;
    case State::INSTRUCTION:
      if (unit == '>' && previous == '?') leave();
      break;
    case State::END_TAG:
      if (unit == '>') leave();
      break;
    case State::DOCTYPE:
      // Markup inside the document type stands in its internal subset.
      if (quoting(unit)) break;
      if (unit == '<') {
        m_InDoctype = true;
        enter(State::OPEN);
      } else if (unit == '>') {
        m_InDoctype = false;
        enter(State::TEXT);
      }
      break;
    case State::DECLARATION:
      if (!quoting(unit) && unit == '>') leave();
      break;
    case State::START_TAG:
      if (quoting(unit)) break;
      if (unit == '=' && ++m_Attributes > m_MaxAttributes) return false;
      if (unit == '>') leave();
      break;
  }
  return true;
}

bool StartTagCensus::quoting(char32_t unit) {
  if (m_Quote) {
    if (unit == m_Quote) m_Quote = 0;
    return true;
  }
  if (unit != '"' && unit != '\'') return false;
  m_Quote = unit;
  return true;
}

void StartTagCensus::enter(State state) {
  m_State = state;
  m_Quote = 0;
  m_Previous = m_BeforePrevious = 0;
  m_Attributes = 0;
}

}  // namespace Qirvo
