#include "Routing/RoutingKeyword.h"

#include <boost/regex.hpp>
#include <stdexcept>

#include "NameTable.h"
#include "StringUtil.h"
#include "Trace.h"

using namespace Qirvo;

namespace {

constexpr Named<RoutingKeyword::EVALUATOR_TYPE> TYPES[] = {
    {RoutingKeyword::STRING, "STRING"}, {RoutingKeyword::CURRENCY, "CURRENCY"}, {RoutingKeyword::DATE, "DATE"}};

}  // namespace

struct RoutingKeyword::Compiled {
  boost::regex regex;
};

RoutingKeyword::Expression RoutingKeyword::Expression::parse(std::string regex, const std::string& comparers,
                                                             const char* fieldLabel) {
  const boost::regex groupFinder{R"(\((\?<(\w+)>))"};
  StringUtil types{comparers};
  types.Split(",");

  Expression expression;
  for (boost::smatch group; boost::regex_search(regex, group, groupFinder);) {
    const std::string type = StringUtil::Trim(types.NextToken());
    expression.fields.push_back({group.str(2), parseType(type)});
    QIRVO_DEBUG(fieldLabel << " found [" << group.str(2) << "] comparison set to [" << type << "]");
    regex.erase(group[1].first, group[1].second);
  }
  expression.assign(std::move(regex));
  return expression;
}

void RoutingKeyword::Expression::assign(std::string regex) {
  const boost::regex candidate{regex, boost::regex::perl | boost::regex::no_except};
  compiled = candidate.status() == 0 ? std::make_shared<const Compiled>(Compiled{candidate}) : nullptr;
  text = std::move(regex);
}

RoutingKeyword::RoutingKeyword(std::string name, const std::string& comparers, const std::string& regex,
                               const std::string& regexIso)
    : m_Name(std::move(name)) {
  QIRVO_DEBUG("Constructor [" << m_Name << "] comparer [" << comparers << "], regex [" << regex << "], regex iso ["
                              << regexIso << "]");
  m_Regex = Expression::parse(regex, comparers, "Field");
  m_RegexIso = Expression::parse(regexIso, comparers, "ISO field");
  if (m_Regex.fields.empty() && m_RegexIso.fields.empty()) {
    throw std::logic_error("Keyword [" + m_Name + "] should have at least a capture group defined. " +
                           "Check regex definition [" + regex + "]");
  }
  Dump();
}

RoutingKeyword::TypedValue RoutingKeyword::Evaluate(const std::string& value, const std::string& field,
                                                    bool iso) const {
  const Expression& expression = iso ? m_RegexIso : m_Regex;
  QIRVO_DEBUG("Trying to match [" << expression.text << "] in [" << value << "]");
  // A malformed expression fails here and not at start-up, where it would stop a router that never uses it.
  const boost::regex regex = expression.compiled ? expression.compiled->regex : boost::regex{expression.text};

  if (boost::smatch groups; boost::regex_search(value, groups, regex)) {
    QIRVO_DEBUG("Matched [" << groups.size() << "] groups.");
    for (std::size_t i = 0; i < expression.fields.size() && i + 1 < groups.size(); ++i) {
      if (expression.fields[i].name == field) return {groups.str(static_cast<int>(i + 1)), expression.fields[i].type};
    }
  }
  QIRVO_DEBUG("Field [" << field << "] not matched in [" << value << "]");
  return {"", STRING};
}

RoutingKeyword::EVALUATOR_TYPE RoutingKeyword::parseType(const std::string& word) {
  if (const auto type = valueOf(TYPES, StringUtil::ToUpper(word))) return *type;
  throw std::logic_error("Invalid field type : [" + word + "]");
}

void RoutingKeyword::Dump() const {
  QIRVO_DEBUG("Keyword [" << m_Name << "] has regex [" << m_Regex.text << "] and regex iso [" << m_RegexIso.text
                          << "]");
  for (const auto& [name, type] : m_Regex.fields) {
    QIRVO_DEBUG("\tField name : [" << name << "] of type [" << type << "]");
  }
  for (const auto& [name, type] : m_RegexIso.fields) {
    QIRVO_DEBUG("\tISO field name : [" << name << "] of type [" << type << "]");
  }
}
