#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace Qirvo {

/// Counts the attributes of each start tag in the characters of a message, in the order that the XML library reads
/// them and before it scans them: the library's work on one start tag grows with the square of its attributes. It
/// looks only at the characters that tell start tags from the rest, all of them ASCII. Not thread-safe.
class StartTagCensus {
 public:
  /// Where the first attribute past the bound stands, counted from 1.
  struct Place {
    std::size_t line, column;
  };

  explicit StartTagCensus(std::size_t maxAttributes) : m_MaxAttributes(maxAttributes) {}

  /// Reads the next characters of the message, UTF-16 units or bytes that stand for themselves; gives the place of the
  /// first attribute past the bound once one is read.
  template <class Character>
  std::optional<Place> read(std::span<const Character> characters);

 private:
  enum class State {
    TEXT,
    OPEN,
    BANG,
    COMMENT_OPENING,
    COMMENT,
    CDATA,
    INSTRUCTION,
    DOCTYPE,
    DECLARATION,
    END_TAG,
    START_TAG
  };

  /// False when the character is an attribute past the bound.
  bool step(char16_t character);
  /// True when the character opens, closes or stands in a quoted value.
  bool quoting(char16_t character);
  void enter(State state);
  void leave() { enter(m_InDoctype ? State::DOCTYPE : State::TEXT); }

  std::size_t m_MaxAttributes;
  State m_State = State::TEXT;
  bool m_InDoctype = false;
  char16_t m_Quote = 0;
  char16_t m_Previous = 0;
  char16_t m_BeforePrevious = 0;
  std::size_t m_Attributes = 0;
  std::size_t m_Line = 1;
  std::size_t m_LineStart = 0;
  std::size_t m_Read = 0;
};

}  // namespace Qirvo
