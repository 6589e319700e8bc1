#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "UtilsExport.h"

namespace Qirvo {

/// Helpers for byte strings and, as an object, a tokenizer over one text.
class QIRVO_UTILS_API StringUtil {
 public:
  explicit StringUtil(std::string data = {}) : m_Data(std::move(data)) {}

  /// Sets the separator, a blank at first, and starts again at the beginning.
  void Split(std::string separator);
  /// The text up to the next separator. Only the separator's first character is skipped.
  /// A text that is empty or ends with the separator yields a last, empty token.
  std::string NextToken();
  bool MoreTokens() const { return m_Position != std::string::npos; }
  std::string Trim() const { return Trim(m_Data); }

  /// The text up to its first NUL, without blanks at either end. Tabs and line breaks stay.
  static std::string Trim(std::string_view text);
  /// The text between the two marks; all that follows `first` when `last` occurs inside it.
  /// Throws std::runtime_error when a mark is missing.
  static std::string FindBetween(std::string_view text, std::string_view first, std::string_view last);
  static std::string Pad(std::string_view text, std::string_view left, std::string_view right);
  /// At most that many bytes, and "..." when there were more.
  static std::string Abbreviated(std::string_view text, std::size_t length) {
    return Pad(text.substr(0, length), "", text.size() > length ? "..." : "");
  }
  /// Replaces every occurrence; inserted text is not searched again.
  static std::string Replace(std::string_view text, std::string_view what, std::string_view with);
  static bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
  /// The index of the first occurrence, or std::string::npos.
  static std::size_t CaseInsensitiveFind(std::string_view text, std::string_view what);

  /// Only ASCII letters have a case or count as letters, whatever the locale.
  static std::string ToUpper(std::string_view text);
  static std::string ToLower(std::string_view text);
  static bool IsAlphaNumeric(std::string_view text);

  /// These read the leading decimal number, give 0 when there is none, and stop at the limits of their type.
  static long ParseLong(const std::string& text);
  static int ParseInt(const std::string& text);
  static float ParseFloat(const std::string& text);
  static double ParseDouble(const std::string& text);
  /// These also throw boost::bad_lexical_cast, a std::bad_cast, when the text starts with "-".
  static unsigned long ParseULong(const std::string& text);
  static unsigned int ParseUInt(const std::string& text);
  /// Throws boost::bad_lexical_cast when the number does not fit.
  static short ParseShort(const std::string& text);

  /// Creates or truncates the file. Throws std::runtime_error when it could not be written.
  static void SerializeToFile(const std::string& path, std::string_view text);
  /// The file's content without its final line feed. Throws std::runtime_error when it could not be read.
  static std::string DeserializeFromFile(const std::string& path);

 private:
  std::string m_Separator = " ";
  std::string m_Data;
  std::size_t m_Position = 0;
};

}  // namespace Qirvo
