#include "FilterChain.h"

#include <exception>
#include <optional>
#include <utility>

#include "Base64Filter.h"
#include "Dom.h"
#include "MQ/MqFilter.h"
#include "Narrow.h"
#include "SSL/P7MFilter.h"
#include "SSL/SSLFilter.h"
#include "Secrets.h"
#include "Swift/SwiftFormatFilter.h"
#include "Template/TemplateTransformFilter.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "Xslt/XSLTFilter.h"
#include "ZipFilter.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;
using FilterMethod = AbstractFilter::FilterMethod;
using enum AbstractFilter::FilterMethod;

constexpr FilterMethod METHODS[] = {XmlToXml, XmlToBuffer, BufferToXml, BufferToBuffer};

constexpr bool readsXml(FilterMethod method) { return method == XmlToXml || method == XmlToBuffer; }
constexpr bool writesXml(FilterMethod method) { return method == XmlToXml || method == BufferToXml; }
constexpr FilterMethod methodFor(bool fromXml, bool toXml) {
  if (fromXml) return toXml ? XmlToXml : XmlToBuffer;
  return toXml ? BufferToXml : BufferToBuffer;
}

std::shared_ptr<AbstractFilter> createFilter(FilterType::FilterTypeEnum type) {
  switch (type) {
    case FilterType::MQ: return std::make_shared<MqFilter>();
    case FilterType::XSLT: return std::make_shared<XSLTFilter>();
    case FilterType::BASE64: return std::make_shared<Base64Filter>();
    case FilterType::TEMPLATE: return std::make_shared<TemplateTransformFilter>();
    case FilterType::SSL: return std::make_shared<SSLFilter>();
    case FilterType::P7M: return std::make_shared<P7MFilter>();
    case FilterType::ZIP: return std::make_shared<ZipFilter>();
    case FilterType::SWIFTFORMAT: return std::make_shared<SwiftFormatFilter>();
    case FilterType::XSD: QIRVO_TRACE_AND_THROW("Unable to create filter [" + FilterType::ToString(type) + "]\n");
    default: throw std::invalid_argument("type");
  }
}

void configure(AbstractFilter& filter, const NameValueCollection& properties) {
  for (const auto& [name, value] : properties.getData()) {
    if (!Secrets::IsSecretName(name)) QIRVO_DEBUG("Key : [" << name << "] Value : [" << Secrets::Masked(value) << "]");
    filter.addProperty(name, value);
  }
}

std::string attemptText(FilterMethod method) {
  return (writesXml(method) ? "Trying AbstractFilter::" : "Trying fallback through AbstractFilter::") +
         AbstractFilter::ToString(method) + " ... ";
}

std::string planText(const std::vector<FilterMethod>& plan) {
  std::string text;
  for (const FilterMethod method : plan) text += AbstractFilter::ToString(method) + " -> ";
  return text;
}

}  // namespace

/// One message on its way through the filters.
class FilterChain::Run {
 public:
  /// The caller's document for the result. Where there is none to give, XML goes to a document of the run's own.
  using Target = std::optional<DOMDocument*>;

  Run(DOMDocument* document, Target target) : m_Document(document), m_Target(target) {}
  Run(const ManagedBuffer& input, Target target) : m_Target(target) {
    if (!input.view().empty()) m_Buffer.get()->copyFrom(input.view());
  }

  void step(AbstractFilter& filter, FilterMethod method, NameValueCollection& headers, bool asClient) {
    switch (method) {
      case XmlToXml: filter.ProcessMessage(m_Document, headers, asClient); break;
      case XmlToBuffer: filter.ProcessMessage(m_Document, m_Buffer, headers, asClient); break;
      case BufferToXml:
        m_Document = target();
        filter.ProcessMessage(m_Buffer, m_Document, headers, asClient);
        break;
      case BufferToBuffer: {
        const auto input = std::exchange(m_Buffer, newBuffer());
        filter.ProcessMessage(input, m_Buffer, headers, asClient);
      }
    }
  }

  void deliver(ManagedBuffer& output) const {
    output.copyFrom(*m_Buffer.get());
    QIRVO_DEBUG("Done. Output data size : [" << output.size() << "]");
  }

 private:
  DOMDocument* target() {
    if (!m_Target) {
      m_WorkDocument = Dom::createDocument("root");
      m_Target = m_WorkDocument.get();
    }
    return *m_Target;
  }

  WorkItem<ManagedBuffer> m_Buffer = newBuffer();
  DOMDocument* m_Document = nullptr;
  Target m_Target;
  DocumentPtr m_WorkDocument;
};

FilterChain::~FilterChain() {
  QIRVO_DEBUG(".dtor");
  // A filter goes with the last of the chains that share it.
  for (auto& filter : m_Filters) filter.reset();
  QIRVO_DEBUG("All filters deleted");
  m_Filters.clear();
  QIRVO_DEBUG("All filters erased");
  m_ClientChains = {};
  QIRVO_DEBUG("All client methods erased");
  m_ServerChains = {};
  QIRVO_DEBUG("All server methods erased");
}

int FilterChain::AddFilter(FilterType::FilterTypeEnum type, const NameValueCollection* properties) {
  auto filter = createFilter(type);
  QIRVO_DEBUG("Adding properties to the new filter ...");
  if (properties) configure(*filter, *properties);
  filter->Init();

  QIRVO_DEBUG("Adding the filter to chain .... ");
  m_Filters.push_back(std::move(filter));
  BuildChains();
  return narrow<int>(m_Filters.size() - 1);
}

bool FilterChain::isMethodSupported(FilterMethod method, bool asClient, bool forBuild) {
  const std::size_t planned = planOf(method, asClient).size();
  QIRVO_DEBUG("Expected size : " << m_Filters.size() << "; actual : " << planned);
  const bool supported = forBuild ? m_Filters.size() == planned + 1 : planned >= m_Filters.size();
  QIRVO_DEBUG((asClient ? " Client " : " Server ")
              << (supported ? " method supported : " : " method not supported : ") << ToString(method));
  return supported;
}

void FilterChain::BuildChains() {
  for (std::size_t position = 0; position < 2 * std::size(METHODS); ++position) {
    const bool asClient = position < std::size(METHODS);
    const FilterMethod method = METHODS[position % std::size(METHODS)];
    if (!isMethodSupported(method, asClient, true)) {
      QIRVO_DEBUG("Skipped unsupported method : [" << position << "]");
      continue;
    }
    QIRVO_DEBUG("Building chain");
    Plan& plan = planOf(method, asClient);
    plan.clear();
    BuildChain(method, method, asClient, 0);
    QIRVO_DEBUG("Done building " << (asClient ? " client " : " server ") << " chain [" << ToString(method)
                                 << "] size of chain is : " << plan.size());
  }
}

bool FilterChain::BuildChain(FilterMethod current, FilterMethod requested, bool asClient, std::size_t index) {
  if (index == m_Filters.size()) return true;
  Plan& plan = planOf(requested, asClient);
  QIRVO_DEBUG("Index = " << index << " requested method : " << ToString(current));
  QIRVO_DEBUG("Building " << (asClient ? "client " : "server ") << " chain; size of chain is : " << plan.size());

  const bool isLast = index + 1 == m_Filters.size();
  for (const bool handsOverXml : {true, false}) {
    const FilterMethod candidate = methodFor(readsXml(current), handsOverXml);
    if ((isLast && candidate != current) || !m_Filters[index]->isMethodSupported(candidate, asClient)) continue;
    plan.push_back(candidate);
    if (BuildChain(methodFor(handsOverXml, writesXml(current)), requested, asClient, index + 1)) {
      QIRVO_DEBUG(attemptText(candidate) << "supported. chain size : " << plan.size());
      return true;
    }
    if (handsOverXml) QIRVO_DEBUG(attemptText(candidate) << "no");
    plan.pop_back();
  }
  QIRVO_DEBUG("AbstractFilter::" << ToString(current) << " no way");
  return false;
}

void FilterChain::Report(bool supportedOnly, bool showChains) {
  QIRVO_DEBUG("Methods supported : \n\tCLIENT : ");
  reportSide(true, supportedOnly, showChains);
  QIRVO_DEBUG("\n\tSERVER : ");
  reportSide(false, supportedOnly, showChains);
}

void FilterChain::reportSide(bool asClient, bool supportedOnly, bool showChains) {
  for (const FilterMethod method : METHODS) {
    const bool supported = isMethodSupported(method, asClient, false);
    if (!supported && supportedOnly) continue;
    QIRVO_DEBUG('\t' << ToString(method) << (supported ? " : supported" : " : not supported"));
    if (supported && showChains) {
      QIRVO_DEBUG(m_Filters.size() << " filters");
      QIRVO_DEBUG(planText(planOf(method, asClient)));
    }
  }
}

AbstractFilter::FilterResult FilterChain::ProcessMessage(DOMDocument* document, NameValueCollection& headers,
                                                         bool asClient) {
  Run run{document, document};
  execute(XmlToXml, run, headers, asClient);
  QIRVO_DEBUG("Done.");
  return Completed;
}

AbstractFilter::FilterResult FilterChain::ProcessMessage(const DOMDocument* input, WorkItem<ManagedBuffer> output,
                                                         NameValueCollection& headers, bool asClient) {
  Run run{const_cast<DOMDocument*>(input), std::nullopt};
  execute(XmlToBuffer, run, headers, asClient);
  run.deliver(bufferOf(output));
  return Completed;
}

AbstractFilter::FilterResult FilterChain::ProcessMessage(WorkItem<ManagedBuffer> input, DOMDocument* output,
                                                         NameValueCollection& headers, bool asClient) {
  Run run{bufferOf(input), output};
  execute(BufferToXml, run, headers, asClient);
  QIRVO_DEBUG("Done");
  return Completed;
}

AbstractFilter::FilterResult FilterChain::ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                                                         NameValueCollection& headers, bool asClient) {
  Run run{bufferOf(input), std::nullopt};
  execute(BufferToBuffer, run, headers, asClient);
  run.deliver(bufferOf(output));
  return Completed;
}

void FilterChain::execute(FilterMethod method, Run& run, NameValueCollection& headers, bool asClient) {
  QIRVO_DEBUG("Processing message in chain... ");
  if (!isMethodSupported(method, asClient, false)) throw FilterInvalidMethod(method);
  if (m_Filters.empty()) throw std::logic_error("Fatal error : current filter is NULL ( no filters ? )");

  const Plan& plan = planOf(method, asClient);
  for (std::size_t i = 0; i < m_Filters.size(); ++i) {
    AbstractFilter& filter = *m_Filters[i];
    QIRVO_DEBUG((asClient ? "Client processing" : "Server processing"));
    QIRVO_DEBUG("Running filter [" << typeName(filter) << "] with method [" << ToString(plan[i]) << "]");
    run.step(filter, plan[i], headers, asClient);
    QIRVO_DEBUG("done processing");
  }
}

void FilterChain::Commit() {
  for (const auto& filter : m_Filters) filter->Commit();
}

void FilterChain::tellEveryFilter(void (AbstractFilter::*operation)()) {
  std::exception_ptr firstFailure;
  for (const auto& filter : m_Filters) {
    try {
      (*filter.*operation)();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Qirvo
