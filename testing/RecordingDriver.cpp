/*
 * Controls the recording ODBC driver from the side of the test. It finds the Recording object
 * inside the driver module by its symbol name and reads or changes it under its mutex, while the
 * driver's functions use the same object when the driver manager calls them. Constructing a
 * RecordingDriver resets that state.
 */
#include "RecordingDriver.h"

#include <dlfcn.h>

#include <stdexcept>
#include <utility>

#include "DataSources.h"
#include "Files.h"

namespace Qirvo::Testing {
namespace {

std::string modulePath() { return buildPath("testing/libqirvo_recording_driver.so"); }

/// The module is loaded, not linked, or its functions would take the place of the driver manager's. It stays loaded.
Recording& recording() {
  // Opening a module that is already loaded gives the same instance, so this code and the driver
  // manager share one Recording.
  void* module = dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error(dlerror());
  return *static_cast<Recording*>(dlsym(module, "qirvoRecording"));
}

}  // namespace

RecordingDriver::RecordingDriver()
    : m_Recording(recording()), m_DataSource(DataSources::add("Driver=" + modulePath())) {
  const std::lock_guard lock{m_Recording.mutex};
  m_Recording.calls.clear();
  m_Recording.failures.clear();
  // One column and no rows: a query has a result set, but its first fetch finds no data.
  m_Recording.result = {{{"n"}}, {}};
  m_Recording.openHandles = 0;
}

std::unique_ptr<Database> RecordingDriver::connect(DatabaseProviderFactory&& factory) {
  std::unique_ptr<Database> database{factory.createDatabase()};
  database->Connect(connectionString());
  takeCalls();
  return database;
}

std::vector<std::string> RecordingDriver::takeCalls() {
  const std::lock_guard lock{m_Recording.mutex};
  return std::exchange(m_Recording.calls, {});
}

void RecordingDriver::fail(const std::string& call, const DriverFailure& failure) {
  const std::lock_guard lock{m_Recording.mutex};
  // Plans are tried in the order in which they were added, so an earlier one that matches the same
  // call is used up first.
  m_Recording.failures.push_back({call, failure});
}

void RecordingDriver::answer(const DriverResult& result) {
  const std::lock_guard lock{m_Recording.mutex};
  m_Recording.result = result;
}

int RecordingDriver::openHandles() const {
  const std::lock_guard lock{m_Recording.mutex};
  return m_Recording.openHandles;
}

}  // namespace Qirvo::Testing
