#include "Xslt/XmlLibraries.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "XmlUtil.h"

namespace Qirvo {
namespace {

enum class State { NOT_STARTED, RUNNING, TERMINATED };

std::atomic<State> state = State::NOT_STARTED;
std::mutex stateChange;

/// False when it was not running.
bool stopXalan() {
  const std::scoped_lock lock{stateChange};
  if (state != State::RUNNING) return false;
  state = State::TERMINATED;
  xalanc::XPathEvaluator::terminate();
  xalanc::XalanTransformer::terminate();
  return true;
}

}  // namespace

void XmlLibraries::Initialize() {
  if (isInitialized()) return;
  const std::scoped_lock lock{stateChange};
  if (state == State::TERMINATED) throw std::logic_error("The XML libraries were terminated");
  if (state == State::RUNNING) return;
  xercesc::XMLPlatformUtils::Initialize();
  xalanc::XalanTransformer::initialize();
  xalanc::XPathEvaluator::initialize();
  state = State::RUNNING;
  // Xalan's own static destructors would lose what it holds. Xerces stays, for documents that static objects own.
  std::atexit([] { stopXalan(); });
}

void XmlLibraries::Terminate() {
  if (!stopXalan()) return;
  XmlUtil::Terminate();
  xercesc::XMLPlatformUtils::Terminate();
  // A host that initialised Xerces itself still needs ICU, which Xerces transcodes with.
  if (!Dom::isAvailable()) xalanc::XalanTransformer::ICUCleanUp();
}

bool XmlLibraries::isInitialized() { return state == State::RUNNING; }

}  // namespace Qirvo
