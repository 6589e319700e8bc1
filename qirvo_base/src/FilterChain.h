#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "AbstractFilter.h"

namespace Qirvo {

/// A sequence of filters that acts as one. For each method and side it plans which method every filter runs, so that
/// the message passes from one to the next, as a document where it can. What a filter throws reaches the caller.
/// A copy shares the filters, so a chain and its copies are used by one thread at a time.
class QIRVO_BASE_API FilterChain : public AbstractFilter {
 public:
  FilterChain() : AbstractFilter(FilterType::CHAIN) {}
  FilterChain(const FilterChain&) = default;
  FilterChain& operator=(const FilterChain&) = default;
  ~FilterChain() override;

  /// Creates a filter with these properties, initialises it and returns its index. A failure changes nothing.
  /// Throws std::runtime_error for XSD and std::invalid_argument for CHAIN.
  int AddFilter(FilterType::FilterTypeEnum type, const NameValueCollection* properties = nullptr);
  /// The chain keeps the filter. Throws std::out_of_range when it has none at that index.
  AbstractFilter* operator[](int index) { return m_Filters.at(index).get(); }

  using AbstractFilter::isMethodSupported;
  /// Whether the method has a plan; callers pass false last. A method that was left without one by an addition stays
  /// so, whatever is added later.
  bool isMethodSupported(FilterMethod method, bool asClient, bool forBuild);
  /// Writes to the trace file which methods have a plan and, on request, what it is.
  void Report(bool supportedOnly, bool showChains);

  /// These throw FilterInvalidMethod when the method has no plan, and std::logic_error when there is no filter.
  using AbstractFilter::ProcessMessage;
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  /// The filters may change the input document.
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output, NameValueCollection& headers,
                              bool asClient) override;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;

  /// Stops at the first filter that fails.
  void Commit() override;
  /// These reach every filter, and then pass on the first failure.
  void Rollback() override { tellEveryFilter(&AbstractFilter::Rollback); }
  void Abort() override { tellEveryFilter(&AbstractFilter::Abort); }

  bool canLogPayload() override { return true; }

 private:
  /// The method of each filter; empty when there is no way.
  using Plan = std::vector<FilterMethod>;
  class Run;

  Plan& planOf(FilterMethod method, bool asClient) { return (asClient ? m_ClientChains : m_ServerChains).at(method); }
  void BuildChains();
  bool BuildChain(FilterMethod current, FilterMethod requested, bool asClient, std::size_t index);
  void reportSide(bool asClient, bool supportedOnly, bool showChains);

  void execute(FilterMethod method, Run& run, NameValueCollection& headers, bool asClient);
  void tellEveryFilter(void (AbstractFilter::*operation)());

  std::vector<std::shared_ptr<AbstractFilter>> m_Filters;
  std::array<Plan, 4> m_ClientChains;
  std::array<Plan, 4> m_ServerChains;
};

}  // namespace Qirvo
