#include "ODBCDiagnostics.h"

#include <limits>
#include <optional>

#include "ODBCArguments.h"

namespace Qirvo {
namespace {

constexpr std::string_view STATE_LABEL = " SQLSTATE: ";
constexpr std::string_view MESSAGE_LABEL = " SQLMESSAGE: ";

struct Record {
  char state[SQL_SQLSTATE_SIZE + 1] = {};
  SQLINTEGER nativeError = 0;
  std::string message;
};

std::optional<Record> readRecord(short handleType, void* handle, SQLSMALLINT number) {
  // The longest message that ODBC can give. Not every driver can be asked twice for the same record.
  constexpr SQLSMALLINT room = std::numeric_limits<SQLSMALLINT>::max();
  Record record{.message = std::string(room, '\0')};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, number, sqlBuffer(record.state), &record.nativeError,
                                   sqlBuffer(record.message.data()), room, &length))) {
    return std::nullopt;
  }
  record.message.resize(std::char_traits<char>::length(record.message.c_str()));
  return record;
}

/// Not all of class 08: a server also reports a refused request or its own links to other servers with it.
bool meansLostConnection(std::string_view state) { return state == "08S01" || state == "08003" || state == "08007"; }

// No prefix holds a label, and a state or a code none, so a label's first appearance is the first record's.
std::string_view afterFirst(std::string_view label, std::string_view text) {
  const auto start = text.find(label);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start + label.size());
}

std::string firstState(std::string_view text) {
  return std::string{afterFirst(STATE_LABEL, text).substr(0, SQL_SQLSTATE_SIZE)};
}

std::string firstMessageLine(std::string_view text) {
  const std::string_view message = afterFirst(MESSAGE_LABEL, text);
  return std::string{message.substr(0, message.find_first_of("\r\n"))};
}

}  // namespace

ODBCDiagnostics ODBCDiagnostics::read(short handleType, void* handle, std::string_view recordPrefix) {
  ODBCDiagnostics diagnostics;
  for (SQLSMALLINT number = 1; const auto record = readRecord(handleType, handle, number); ++number) {
    diagnostics.text += std::string{recordPrefix} + std::string{STATE_LABEL} + record->state +
                        " SQLCODE: " + std::to_string(record->nativeError) + std::string{MESSAGE_LABEL} +
                        record->message;
    diagnostics.nativeError = record->nativeError;
    diagnostics.showsLostConnection |= meansLostConnection(record->state);
  }
  return diagnostics;
}

DBErrorException ODBCDiagnostics::failure(const std::string& message, std::string_view text,
                                          const NameValueCollection* additionalInfo) {
  DBErrorException error{message, EventType::Error, additionalInfo};
  error.setCode(firstState(text));
  error.setReason(firstMessageLine(text));
  return error;
}

}  // namespace Qirvo
