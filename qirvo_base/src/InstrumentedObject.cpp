/*
 * Keeps a process-wide registry of objects with counters and turns their current values into XML.
 * Objects register through Instance, and Collect walks that registry in key order and has describe
 * render each one. The finished snapshot goes both to the caller and into the backlog, which
 * Report later joins and empties.
 */
#include "InstrumentedObject.h"

#include "StringUtil.h"
#include "TimeUtil.h"
#include "TypeName.h"

namespace Qirvo {

InstrumentedObject InstrumentedObject::Instance;
pthread_mutex_t InstrumentedObject::ObjMutex = PTHREAD_MUTEX_INITIALIZER;

void InstrumentedObject::registerCounter(const std::string& name, const std::string& type,
                                         const InstrumentedObject* object) {
  // The number goes up even when the key is taken. Registering Q with type T twice from a fresh
  // start gives the keys QT0 and QT1, so both objects are collected.
  m_Registry.try_emplace(name + type + std::to_string(m_Registrations++), object);
}

std::string InstrumentedObject::Collect() {
  std::string snapshot = "<Snapshot time=\"" + TimeUtil::Get("%d/%m/%Y-%H:%M:%S", 19) + "\">";
  for (const auto& [key, object] : Instance.m_Registry) snapshot += describe(key, object);
  return Instance.m_Backlog.emplace_back(snapshot + "</Snapshot>");
}

std::string InstrumentedObject::describe(const std::string& key, const InstrumentedObject* object) {
  if (!object) return "<Type name=\"bad_type\"/>";
  return "<Type type=\"" + typeName(*object) + "\" name=\"" + StringUtil::Replace(key, "&", "&amp;") + "\">" +
         object->InternalGetCounters() + "</Type>";
}

std::string InstrumentedObject::Report() {
  std::string report = "<Report>";
  for (const std::string& snapshot : Instance.m_Backlog) report += snapshot;
  // Each snapshot is reported once: a second call straight afterwards gives an empty Report
  // element.
  Instance.m_Backlog.clear();
  return report + "</Report>";
}

void InstrumentedObject::RemoveAllCounters() {
  Instance.m_Registry.clear();
  Instance.m_Registrations = 0;
}

std::size_t InstrumentedObject::GetIntrumentedInstanceNo() { return Instance.m_Registry.size(); }

std::string InstrumentedObject::InternalGetCounters() const {
  std::string elements;
  for (const auto& [name, value] : m_Counters) {
    elements += "<Counter name=\"" + name + "\">" + std::to_string(value.load()) + "</Counter>";
  }
  return elements;
}

}  // namespace Qirvo
