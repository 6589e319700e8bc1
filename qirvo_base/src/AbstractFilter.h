#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <xercesc/dom/DOMDocument.hpp>

#include "BaseExport.h"
#include "FilterType.h"
#include "ManagedBuffer.h"
#include "NameValueCollection.h"
#include "WorkItem.h"

namespace Qirvo {

/// One step in the processing of a message. A filter gets its properties, then Init once, then messages, each followed
/// by Commit, Rollback or Abort. Used by one thread at a time.
///
/// Every form of ProcessMessage throws FilterInvalidMethod here. A filter overrides the forms that it carries out and
/// keeps the others in sight with `using AbstractFilter::ProcessMessage;`.
class QIRVO_BASE_API AbstractFilter {
 public:
  /// What one call turns into what.
  enum FilterMethod : int { XmlToXml = 0, XmlToBuffer = 1, BufferToXml = 2, BufferToBuffer = 3 };
  enum FilterResult : int { Completed = 1 };

  virtual ~AbstractFilter() = default;

  /// `headers` travel with the message; a filter reads and writes them. `asClient` tells which side it works for.
  virtual FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient);
  virtual FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                                      NameValueCollection& headers, bool asClient);
  virtual FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output,
                                      NameValueCollection& headers, bool asClient);
  virtual FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                                      NameValueCollection& headers, bool asClient);
  /// In these two the filter allocates the output with new[], and the caller owns it.
  virtual FilterResult ProcessMessage(const xercesc::DOMDocument* input, unsigned char** output,
                                      NameValueCollection& headers, bool asClient);
  virtual FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, unsigned char** output,
                                      NameValueCollection& headers, bool asClient);

  /// These two throw std::logic_error unless the filter gives its own answer.
  virtual bool isMethodSupported(FilterMethod method, bool asClient);
  virtual bool canLogPayload();

  virtual void Init() {}
  virtual void Commit() {}
  virtual void Rollback() {}
  virtual void Abort() {}

  /// True for a filter that moves the message to or from a queue. Any other throws std::logic_error from the four
  /// operations that follow.
  virtual bool isTransportType() { return false; }
  virtual bool isBatch() const;
  virtual std::string getQueueManagerName() const;
  virtual std::string getTransportURI() const;
  virtual std::string getQueueName() const;

  FilterType::FilterTypeEnum getFilterType() const { return m_FilterType; }

  const NameValueCollection& getProperties() const { return m_Properties; }
  /// Appends the property, in place of an earlier one of that name.
  void addProperty(const std::string& name, const std::string& value);

  std::string getLogFile() const { return m_LogFile; }
  void setLogFile(std::string name) { m_LogFile = std::move(name); }

  /// Throws std::invalid_argument for a value that is none of the four.
  static std::string ToString(FilterMethod method);

 protected:
  explicit AbstractFilter(FilterType::FilterTypeEnum type) : m_FilterType(type) {}
  AbstractFilter(const AbstractFilter&) = default;
  AbstractFilter& operator=(const AbstractFilter&) = default;

  /// The header of that name, else the property, else null.
  const std::string* findSetting(const NameValueCollection& headers, std::string_view name) const;
  /// The same with the empty text for null.
  std::string setting(const NameValueCollection& headers, std::string_view name) const;
  /// The value that a lookup found, as in `required(findSetting(headers, MQQUEUE), "MQQUEUE")`.
  /// For null, throws std::invalid_argument that calls the parameter by its label.
  static std::string required(const std::string* value, std::string_view label);

  /// The document that the caller must supply for the output. Throws std::logic_error for null.
  static xercesc::DOMDocument& supplied(xercesc::DOMDocument* document);
  /// Gives that document the root of the XML text in place of its own.
  static void parseInto(xercesc::DOMDocument* document, std::string_view text);

  /// Throws std::runtime_error when the item holds no buffer.
  static ManagedBuffer& bufferOf(const WorkItem<ManagedBuffer>& item);
  /// An item with a buffer of its own: without bytes, or with a copy of these.
  static WorkItem<ManagedBuffer> newBuffer();
  static WorkItem<ManagedBuffer> newBuffer(std::string_view bytes);

 private:
  [[noreturn]] void notImplemented(const std::string& operation) const;

  NameValueCollection m_Properties;
  FilterType::FilterTypeEnum m_FilterType;
  std::string m_LogFile;
};

/// A filter was asked for a method that it does not carry out.
class QIRVO_BASE_API FilterInvalidMethod : public std::logic_error {
 public:
  explicit FilterInvalidMethod(AbstractFilter::FilterMethod method);
};

}  // namespace Qirvo
