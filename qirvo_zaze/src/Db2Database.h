#pragma once

#include "ODBCDatabase.h"

namespace Qirvo {

/// DB2 needs nothing beyond plain ODBC.
class QIRVO_ZAZE_API Db2Database : public ODBCDatabase {};

}  // namespace Qirvo
