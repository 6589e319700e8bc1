#include "Routing/RoutingAggregationCode.h"

#include <iterator>
#include <stdexcept>

#include "Trace.h"

namespace {

void trace(const RoutingAggregationCode::Values& values) {
  for (const auto& [name, value] : values) QIRVO_TRACE("\t[" << name << "] = [" << value << "]");
}

}  // namespace

std::string RoutingAggregationCode::getAggregationField(const std::string& name) const {
  if (const auto field = m_Fields.find(name); field != m_Fields.end()) return field->second;
  QIRVO_TRACE("Dumping aggregation fields for [" << m_CorrelToken << "] = [" << m_CorrelId << "] ... ");
  trace(m_Fields);
  throw std::invalid_argument("Argument out of range [token]. Aggregation code doesn't contain a field named [" + name +
                              "]");
}

std::string RoutingAggregationCode::getAggregationField(std::size_t index) const {
  return fieldAt(index, "Argument out of range : index.").second;
}

std::string RoutingAggregationCode::getAggregationFieldName(std::size_t index) const {
  return fieldAt(index, "Argument out of range [index].").first;
}

void RoutingAggregationCode::Dump() const {
  QIRVO_TRACE("----------- Dump of aggregation code begin ---------- ");
  QIRVO_TRACE("Correlation token [" << m_CorrelToken << "] = [" << m_CorrelId << "]");
  trace(m_Fields);
  QIRVO_TRACE("--------------------Conditions----------------------- ");
  trace(m_Conditions);
  QIRVO_TRACE("------------ Dump of aggregation code end ----------- ");
}

const RoutingAggregationCode::Values::value_type& RoutingAggregationCode::fieldAt(std::size_t index,
                                                                                  const std::string& failure) const {
  if (index < m_Fields.size()) return *std::next(m_Fields.begin(), static_cast<std::ptrdiff_t>(index));
  throw std::invalid_argument(failure + " Aggregation code doesn't contain a field with index [" +
                              std::to_string(index) + "]");
}
