#pragma once

#include <pthread.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "BaseExport.h"
#include "CopyableAtomic.h"

namespace Qirvo {

/// An object with named counters, which a supervising thread can write out as XML while the object works.
/// That one thread calls the static operations. A registered object must live for as long as it may be collected.
class QIRVO_BASE_API InstrumentedObject {
 public:
  /// The process-wide registry: built before the library's users run, destroyed at exit. It has no counters.
  static InstrumentedObject Instance;
  /// Statically initialised, so it can be taken before any constructor runs. Hold it while calling registerCounter.
  static pthread_mutex_t ObjMutex;

  /// Called on Instance with ObjMutex held: registers the object under a key made of the two texts and the number
  /// of registrations so far. A key that is taken keeps its object.
  void registerCounter(const std::string& name, const std::string& type, const InstrumentedObject* object);

  /// A <Snapshot> of the counters of every registered object. It is also kept for the next report.
  static std::string Collect();
  /// A <Report> of the snapshots taken since the last one.
  static std::string Report();
  /// Forgets the registered objects; their counters stay as they are.
  static void RemoveAllCounters();
  static std::size_t GetIntrumentedInstanceNo();

 protected:
  InstrumentedObject() = default;
  InstrumentedObject(const InstrumentedObject&) = default;
  InstrumentedObject& operator=(const InstrumentedObject&) = default;
  virtual ~InstrumentedObject() = default;

  /// A <Counter> element for each counter, in name order.
  std::string InternalGetCounters() const;

  /// Any thread may change a value. Counters are added and removed only while the object cannot be collected.
  std::map<std::string, CopyableAtomic<unsigned long>> m_Counters;

 private:
  static std::string describe(const std::string& key, const InstrumentedObject* object);

  // Only Instance uses these.
  std::map<std::string, const InstrumentedObject*> m_Registry;
  int m_Registrations = 0;
  std::vector<std::string> m_Backlog;
};

}  // namespace Qirvo
