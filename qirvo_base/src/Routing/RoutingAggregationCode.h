#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "BaseExport.h"

/// Tells a router which stored messages a reply concerns and what to record for them. The correlation token names a
/// kind of identifier and the id is its value; the conditions narrow the choice; the fields are what is recorded.
class QIRVO_BASE_API RoutingAggregationCode {
 public:
  using Values = std::map<std::string, std::string>;

  RoutingAggregationCode() = default;
  RoutingAggregationCode(std::string token, std::string id)
      : m_CorrelToken(std::move(token)), m_CorrelId(std::move(id)) {}

  const std::string& getCorrelToken() const { return m_CorrelToken; }
  void setCorrelToken(std::string token) { m_CorrelToken = std::move(token); }
  const std::string& getCorrelId() const { return m_CorrelId; }
  void setCorrelId(std::string id) { m_CorrelId = std::move(id); }

  /// With these two, a name that is already present keeps its value.
  void addAggregationField(const std::string& name, const std::string& value) { m_Fields.try_emplace(name, value); }
  void addAggregationCondition(const std::string& name, const std::string& value) {
    m_Conditions.try_emplace(name, value);
  }
  void setAggregationField(const std::string& name, const std::string& value) { m_Fields[name] = value; }

  /// These throw std::invalid_argument when there is no such field. An index counts in the order of the names.
  std::string getAggregationField(const std::string& name) const;
  std::string getAggregationField(std::size_t index) const;
  std::string getAggregationFieldName(std::size_t index) const;
  bool containsAggregationField(const std::string& name) const { return m_Fields.contains(name); }

  const Values& getFields() const { return m_Fields; }
  const Values& getConditions() const { return m_Conditions; }
  /// The number of fields.
  std::size_t Size() const { return m_Fields.size(); }
  /// Removes the fields. Token, id and conditions stay.
  void Clear() { m_Fields.clear(); }
  /// Writes the code to the trace file.
  void Dump() const;

 private:
  const Values::value_type& fieldAt(std::size_t index, const std::string& failure) const;

  std::string m_CorrelToken;
  std::string m_CorrelId;
  Values m_Fields;
  Values m_Conditions;
};
