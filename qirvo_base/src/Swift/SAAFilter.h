#pragma once

#include <memory>
#include <string>
#include <utility>

#include "AbstractFilter.h"

namespace Qirvo {

class BatchManagerBase;

/// Exchanges FileAct messages with SAA. An exchange is a group of two queue messages: a request under the LAU header,
/// which a stylesheet makes from the file, and the file itself, which nothing authenticates. With the header LAUKEY
/// the request is signed and checked as SAA_FILEACT whatever the header SERVICE says; without it, as SERVICE says.
///
/// The server side sends the input. The client side receives the file into the output, and does so before it throws
/// std::runtime_error for a request that is not authentic or AppException for a group that was delivered too often.
class QIRVO_BASE_API SAAFilter : public AbstractFilter {
 public:
  /// The header that says when the file was received, as in "27/04/2015 10:05:33".
  static inline const std::string MESSAGE_DATE = "MessageDate";
  /// A name for the connectors' own use.
  static inline const std::string SAAReplyQueue = "SAAReplyQueue";

  /// The manager's storage must be set up. The filter opens batches and never closes them.
  explicit SAAFilter(std::shared_ptr<BatchManagerBase> manager)
      : AbstractFilter(FilterType::SWIFTFORMAT), m_BatchManager(std::move(manager)) {}

  using AbstractFilter::ProcessMessage;
  /// The header "MQGROUPID" is the group's id when sending, and its Base64 form when receiving.
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(unsigned char* /*input*/, xercesc::DOMDocument* /*output*/,
                              NameValueCollection& /*headers*/, bool /*asClient*/) {
    throw FilterInvalidMethod(BufferToXml);
  }

  /// Throws std::runtime_error when the broker may not have committed.
  void Commit() override;
  void Rollback() override;

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override { return method == BufferToBuffer; }
  bool canLogPayload() override { return false; }

 private:
  static WorkItem<ManagedBuffer> signedRequest(const std::string& file, NameValueCollection& headers);

  void send(const std::string& file, NameValueCollection& headers);
  void receive(ManagedBuffer& file, NameValueCollection& headers);

  std::shared_ptr<BatchManagerBase> m_BatchManager;
};

}  // namespace Qirvo
