#include "StartTagCensus.h"

#include <xercesc/util/XercesDefs.hpp>

namespace Qirvo {

template <class Character>
std::optional<StartTagCensus::Place> StartTagCensus::read(std::span<const Character> characters) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char16_t character = characters[i];
    if (character == '\n') {
      ++m_Line;
      m_LineStart = m_Read + i + 1;
    }
    if (!step(character)) return Place{m_Line, m_Read + i - m_LineStart + 1};
  }
  m_Read += characters.size();
  return std::nullopt;
}

template std::optional<StartTagCensus::Place> StartTagCensus::read(std::span<const XMLByte>);
template std::optional<StartTagCensus::Place> StartTagCensus::read(std::span<const char16_t>);

bool StartTagCensus::step(char16_t character) {
  const char16_t previous = m_Previous;
  const char16_t beforePrevious = m_BeforePrevious;
  m_BeforePrevious = previous;
  m_Previous = character;
  switch (m_State) {
    case State::TEXT:
      if (character == '<') enter(State::OPEN);
      break;
    case State::OPEN:
      enter(character == '!'   ? State::BANG
            : character == '?' ? State::INSTRUCTION
            : character == '/' ? State::END_TAG
                               : State::START_TAG);
      break;
    case State::BANG:
      enter(character == '-'   ? State::COMMENT_OPENING
            : m_InDoctype      ? State::DECLARATION
            : character == 'D' ? State::DOCTYPE
                               : State::CDATA);
      break;
    case State::COMMENT_OPENING:
      // The dashes of "<!--" end none: "<!--->" leaves the comment open.
      enter(State::COMMENT);
      break;
    case State::COMMENT:
      if (character == '>' && previous == '-' && beforePrevious == '-') leave();
      break;
    case State::CDATA:
      if (character == '>' && previous == ']' && beforePrevious == ']') leave();
      break;
    case State::INSTRUCTION:
      if (character == '>' && previous == '?') leave();
      break;
    case State::END_TAG:
      if (character == '>') leave();
      break;
    case State::DOCTYPE:
      // Markup inside the document type stands in its internal subset.
      if (quoting(character)) break;
      if (character == '<') {
        m_InDoctype = true;
        enter(State::OPEN);
      } else if (character == '>') {
        m_InDoctype = false;
        enter(State::TEXT);
      }
      break;
    case State::DECLARATION:
      if (!quoting(character) && character == '>') leave();
      break;
    case State::START_TAG:
      if (quoting(character)) break;
      if (character == '=' && ++m_Attributes > m_MaxAttributes) return false;
      if (character == '>') leave();
      break;
  }
  return true;
}

bool StartTagCensus::quoting(char16_t character) {
  if (m_Quote) {
    if (character == m_Quote) m_Quote = 0;
    return true;
  }
  if (character != '"' && character != '\'') return false;
  m_Quote = character;
  return true;
}

void StartTagCensus::enter(State state) {
  m_State = state;
  m_Quote = 0;
  m_Previous = m_BeforePrevious = 0;
  m_Attributes = 0;
}

}  // namespace Qirvo
