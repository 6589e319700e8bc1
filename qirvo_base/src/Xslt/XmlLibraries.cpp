#include "Xslt/XmlLibraries.h"

#include <atomic>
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
}

void XmlLibraries::Terminate() {
  const std::scoped_lock lock{stateChange};
  if (state != State::RUNNING) return;
  state = State::TERMINATED;
  XmlUtil::Terminate();
  xalanc::XPathEvaluator::terminate();
  xalanc::XalanTransformer::terminate();
  xercesc::XMLPlatformUtils::Terminate();
  // A host that initialised Xerces itself still needs ICU, which Xerces transcodes with.
  if (!Dom::isAvailable()) xalanc::XalanTransformer::ICUCleanUp();
}

bool XmlLibraries::isInitialized() { return state == State::RUNNING; }

}  // namespace Qirvo
