#include "ODBCParameter.h"

#include <sql.h>

#include <algorithm>

namespace Qirvo {

static_assert(std::is_same_v<ODBCIndicator::Value, SQLLEN>);
static_assert(ODBCIndicator::NULL_DATA == SQL_NULL_DATA);
static_assert(ODBCIndicator::NUL_TERMINATED == SQL_NTS);

void ODBCParameter<std::string>::setValue(std::string value) {
  const auto length = narrow<int>(value.size());
  m_Buffer = std::move(value);
  m_Buffer += '\0';
  DataParameterBase::setDimension(length);
  m_Indicator = isBoundAsBytes() ? length : ODBCIndicator::NUL_TERMINATED;
}

std::string ODBCParameter<std::string>::getValue() const {
  if (isNULLValue() || m_Buffer.empty()) return {};
  // A driver that writes bytes adds no NUL, so it may use the place of the last one too.
  const std::size_t room = m_Buffer.size() - (isBoundAsBytes() ? 0 : 1);
  return m_Buffer.substr(0, m_Indicator < 0 ? room : std::min<std::size_t>(m_Indicator, room));
}

void ODBCParameter<std::string>::setDimension(unsigned int dimension) {
  m_Buffer.assign(std::size_t{dimension} + 1, '\0');
  DataParameterBase::setDimension(dimension);
  m_Indicator = 0;
}

bool ODBCParameter<std::string>::isBoundAsBytes() const {
  return getType() == DataType::BINARY || getType() == DataType::LARGE_CHAR_TYPE;
}

}  // namespace Qirvo
