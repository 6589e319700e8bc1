#pragma once

#include <string>

#include "ODBCDatabase.h"

namespace Qirvo {

/// Throws DBConnectionLostException from whichever operation meets a lost connection, and reconnects by itself.
class QIRVO_ZAZE_API InformixDatabase : public ODBCDatabase {
 public:
  InformixDatabase();

  void Connect(const ConnectionString& connection) override;
  /// When it is not connected and has ever lost a connection, pauses for 10 seconds and repeats the last Connect.
  bool IsConnected() override;

  /// Makes the database treat its connection as lost.
  void ConnectionLost() { markLost({}); }

 private:
  std::string getErrorInformation(short handleType, void* handle) override;
  void refuseStatement(const std::string& reason) const override { throw DBConnectionLostException(reason); }
  std::string callFormating(const std::string& procedureName, const ParametersVector& parameters) override;

  ConnectionString m_ConnectionString;
};

}  // namespace Qirvo
