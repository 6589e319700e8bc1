#include "ODBCHandle.h"

#include <sql.h>

#include <utility>

namespace Qirvo {

bool ODBCHandle::allocate(void* parent) {
  free();
  SQLHANDLE handle = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(m_Type, parent, &handle))) return false;
  m_Handle = handle;
  return true;
}

bool ODBCHandle::free() noexcept {
  return !m_Handle || SQL_SUCCEEDED(SQLFreeHandle(m_Type, std::exchange(m_Handle, nullptr)));
}

}  // namespace Qirvo
