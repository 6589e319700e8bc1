#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseExport.h"

/// A value that routing rules ask of every message, such as its sender. A regular expression cuts it out of the text
/// that the keyword's XPath selects; ISO 20022 messages have an expression of their own.
/// Any number of threads may evaluate with one keyword at once.
class QIRVO_BASE_API RoutingKeyword {
 public:
  enum EVALUATOR_TYPE : int { STRING = 0, CURRENCY = 1, DATE = 2 };
  using TypedValue = std::pair<std::string, EVALUATOR_TYPE>;

  RoutingKeyword() = default;
  /// Each named group, as in (?<value>\d+), is a field; plain groups must come after the named ones. The comparers
  /// name the type of each field in turn, separated by commas.
  /// Throws std::logic_error when a field has no valid type or neither expression has a field.
  RoutingKeyword(std::string name, const std::string& comparers, const std::string& regex, const std::string& regexIso);

  /// The field of the first match in the value; the empty STRING when there is no match or no such field.
  /// Throws std::runtime_error when the expression is malformed.
  TypedValue Evaluate(const std::string& value, const std::string& field, bool iso) const;

  /// The expressions with their named groups made plain. Setting one leaves its fields as they were.
  const std::string& getRegex() const { return m_Regex.text; }
  void setRegex(const std::string& regex) { m_Regex.assign(regex); }
  const std::string& getRegexIso() const { return m_RegexIso.text; }
  void setRegexIso(const std::string& regex) { m_RegexIso.assign(regex); }

  /// Takes the name of a type in any case. Throws std::logic_error for any other word.
  static EVALUATOR_TYPE parseType(const std::string& word);
  /// Writes the keyword to the trace file.
  void Dump() const;

 private:
  struct Compiled;
  struct Field {
    std::string name;
    EVALUATOR_TYPE type;
  };
  struct Expression {
    static Expression parse(std::string regex, const std::string& comparers, const char* fieldLabel);
    void assign(std::string regex);

    std::string text;
    std::shared_ptr<const Compiled> compiled;  ///< null when the text is malformed or was never assigned
    std::vector<Field> fields;
  };

  std::string m_Name;
  Expression m_Regex;
  Expression m_RegexIso;
};
