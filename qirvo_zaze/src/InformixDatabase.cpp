#include "InformixDatabase.h"

#include <chrono>

#include "ODBCDiagnostics.h"
#include "ThisThread.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr int LINK_FAILURE = -11020;
constexpr int CONNECTION_NOT_OPEN = -11017;
constexpr std::chrono::seconds RECONNECT_PAUSE{10};

}  // namespace

InformixDatabase::InformixDatabase() : ODBCDatabase({.recordPrefix = "Detailed Informix error information : "}) {}

void InformixDatabase::Connect(const ConnectionString& connection) {
  m_ConnectionString = connection;
  ODBCDatabase::Connect(connection);
}

bool InformixDatabase::IsConnected() {
  if (!IsOpen() && wasEverLost() && ThisThread::Pause(RECONNECT_PAUSE)) {
    try {
      Connect(m_ConnectionString);
    } catch (const std::exception& error) {
      QIRVO_TRACE("Unable to reconnect [" << error.what() << "]");
    }
  }
  return IsOpen();
}

std::string InformixDatabase::getErrorInformation(short handleType, void* handle) {
  const ODBCDiagnostics diagnostics = readDiagnostics(handleType, handle);
  if (diagnostics.nativeError == LINK_FAILURE) {
    markLost(diagnostics.text);
    throw DBConnectionLostException(diagnostics.text);
  }
  if (diagnostics.nativeError == CONNECTION_NOT_OPEN && IsOpen()) markLost(diagnostics.text);
  return diagnostics.text;
}

std::string InformixDatabase::callFormating(const std::string& procedureName, const ParametersVector& parameters) {
  return "{call " + procedureName + "( " + placeholders(parameters.size()) + " )}";
}

}  // namespace Qirvo
