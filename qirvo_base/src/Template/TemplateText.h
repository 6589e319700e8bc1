#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace Qirvo {

/// The text of one match, read in place. It can present each CR LF as one LF.
class TemplateText {
 public:
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Iterator() = default;
    Iterator(const TemplateText& text, const char* byte) : m_Text(&text), m_Byte(byte) {}

    const char* byte() const { return m_Byte; }

    reference operator*() const { return m_Byte[m_Text->isPairAt(m_Byte) ? 1 : 0]; }
    bool operator==(const Iterator& other) const { return m_Byte == other.m_Byte; }

    Iterator& operator++() {
      m_Byte += m_Text->isPairAt(m_Byte) ? 2 : 1;
      return *this;
    }
    Iterator& operator--() {
      m_Byte -= m_Byte - m_Text->m_Begin >= 2 && m_Text->isPairAt(m_Byte - 2) ? 2 : 1;
      return *this;
    }
    Iterator operator++(int) { return std::exchange(*this, ++Iterator{*this}); }
    Iterator operator--(int) { return std::exchange(*this, --Iterator{*this}); }

   private:
    const TemplateText* m_Text = nullptr;
    const char* m_Byte = nullptr;
  };

  explicit TemplateText(std::string_view bytes, bool joinsCrLf = false)
      : m_Begin(bytes.data()), m_End(m_Begin + bytes.size()), m_JoinsCrLf(joinsCrLf) {}
  TemplateText(const TemplateText&) = delete;
  TemplateText& operator=(const TemplateText&) = delete;

  Iterator begin() const { return {*this, m_Begin}; }
  Iterator end() const { return {*this, m_End}; }

  /// The characters between two positions, and their count.
  std::string between(Iterator first, Iterator last) const {
    return m_JoinsCrLf ? std::string{first, last} : std::string{first.byte(), last.byte()};
  }
  std::size_t distance(Iterator first, Iterator last) const {
    return m_JoinsCrLf ? std::distance(first, last) : last.byte() - first.byte();
  }

  /// At most that many characters, for a trace line.
  std::string peek(Iterator from, std::size_t count) const {
    const TemplateText rest{std::string_view{from.byte(), m_End}.substr(0, 2 * count), m_JoinsCrLf};
    return rest.between(rest.begin(), rest.end()).substr(0, count);
  }

 private:
  bool isPairAt(const char* byte) const { return m_JoinsCrLf && m_End - byte >= 2 && *byte == '\r' && byte[1] == '\n'; }

  const char* m_Begin;
  const char* m_End;
  bool m_JoinsCrLf;
};

/// How far a match has got in its text.
struct TemplateCursor {
  const TemplateText* text;
  TemplateText::Iterator position = text->begin();
  std::size_t offset = 0;  ///< the characters before the position
  std::size_t depth = 0;   ///< the references that led here

  void moveTo(TemplateText::Iterator later) {
    offset += text->distance(position, later);
    position = later;
  }
};

}  // namespace Qirvo
