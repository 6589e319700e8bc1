#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Qirvo::Testing {

struct DiagnosticRecord {
  std::string state = "HY000";
  int nativeError = -1;
  std::string message = "injected";
};

/// How the recording driver answers a call in place of plain success.
struct DriverFailure {
  std::vector<DiagnosticRecord> records = {{}};
  short result = -1;  ///< SQL_ERROR; 1 is SQL_SUCCESS_WITH_INFO
  int times = 1;
};

/// What the recording driver's queries return. Every column is a VARCHAR unless it says otherwise.
struct DriverResult {
  struct Column {
    std::string name;
    short sqlType = 12;
  };

  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
};

/// The state that the recording driver shares with the test that controls it.
struct Recording {
  struct PlannedFailure {
    std::string call;
    DriverFailure failure;
  };

  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<PlannedFailure> failures;
  DriverResult result;
  int openHandles = 0;
};

}  // namespace Qirvo::Testing
