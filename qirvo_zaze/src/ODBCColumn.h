#pragma once

#include "DataColumn.h"
#include "StringUtil.h"

namespace Qirvo {

/// A column of a result that was fetched through ODBC. A text answers every numeric accessor by parsing.
template <class T>
class QIRVO_ZAZE_API ODBCColumn : public DataColumn<T> {
 public:
  using DataColumn<T>::DataColumn;

  /// The clone has no name: its row knows that.
  DataColumnBase* Clone() override { return this->template cloneAs<ODBCColumn>({}); }

  void Sync() override {
    if (*this->getBufferIndicator() != ODBCIndicator::NULL_DATA) DataColumn<T>::Sync();
  }

  short getShort() override {
    return this->IS_TEXT ? StringUtil::ParseShort(this->getString()) : DataColumn<T>::getShort();
  }
  int getInt() override { return this->IS_TEXT ? StringUtil::ParseInt(this->getString()) : DataColumn<T>::getInt(); }
};

}  // namespace Qirvo
