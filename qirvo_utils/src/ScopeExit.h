#pragma once

#include <utility>

namespace Qirvo {

/// Runs an action when the scope is left, by whichever path. The action must not throw.
template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : m_Action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { m_Action(); }

 private:
  Action m_Action;
};

}  // namespace Qirvo
