#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>

#include "BaseExport.h"
#include "NameValueCollection.h"
#include "Routing/CorrelationOptions.h"
#include "Routing/RoutingAggregationCode.h"
#include "Routing/RoutingKeyword.h"

/// A class of the router.
class RoutingMessage;

namespace Qirvo {
class PluginRegistry;
class XPathDocument;
}  // namespace Qirvo

namespace wsrm {
class SequenceResponse;
}

/// Answers a router's questions about one message. Each plug-in derives the evaluator for its family of documents.
///
/// An evaluator is used by one thread at a time. The static settings and the plug-ins are set up before the first
/// evaluator is made and are only read afterwards; nothing is locked.
class QIRVO_BASE_API RoutingMessageEvaluator {
 public:
  enum EvaluatorType : int { MTXML = 0, BULKACCEPT = 1, BULKREJECT = 2, ISOMESSAGE = 6, SEPASTATUS = 7 };

  // ---- The tokens, fields and conditions of aggregation codes

  static const std::string AGGREGATIONTOKEN_QVOID;
  static const std::string AGGREGATIONTOKEN_QVOCODE;
  static const std::string AGGREGATIONTOKEN_SAACODE;
  static const std::string AGGREGATIONTOKEN_TFDCODE;
  static const std::string AGGREGATIONTOKEN_SWIFTCODE;
  static const std::string AGGREGATIONTOKEN_MIR;
  static const std::string AGGREGATIONTOKEN_MQID;
  static const std::string AGGREGATIONTOKEN_PAYLOAD;
  static const std::string AGGREGATIONTOKEN_REQUESTOR;
  static const std::string AGGREGATIONTOKEN_MQCODE;
  static const std::string AGGREGATIONTOKEN_BATCHID;
  static const std::string AGGREGATIONTOKEN_OBATCHID;
  static const std::string AGGREGATIONTOKEN_BATCHSEQ;
  static const std::string AGGREGATIONTOKEN_TRN;
  static const std::string AGGREGATIONTOKEN_OSESSION;
  static const std::string AGGREGATIONTOKEN_ISESSION;
  static const std::string AGGREGATIONTOKEN_ISSUER;
  static const std::string AGGREGATIONTOKEN_CORRELID;

  // ---- Feedback: the status that a message gets from the application or from a channel it travelled through

  static const std::string FEEDBACKQVO_ACK;
  static const std::string FEEDBACKQVO_APPROVED;
  static const std::string FEEDBACKQVO_CSMAPPROVED;
  static const std::string FEEDBACKQVO_RJCT;
  static const std::string FEEDBACKQVO_REACT;
  static const std::string FEEDBACKQVO_MSG;
  static const std::string FEEDBACKQVO_LATERJCT;
  static const std::string FEEDBACKQVO_REFUSE;
  static const std::string FEEDBACKQVO_LOSTRFD;
  static const std::string FEEDBACKQVO_NOREACT;

  enum FeedbackProvider : int {
    FEEDBACK_APP = 0,
    FEEDBACK_MQ = 1,
    FEEDBACK_TFD = 2,
    FEEDBACK_MQ_TRN = 3,
    FEEDBACK_TFD_MIR = 4,
    FEEDBACK_SAA = 5,
    FEEDBACK_SWIFT = 6,
    FEEDBACK_UNKNOWN = 7
  };
  /// For each provider: its letter, the field that carries its code, and the token by which it knows a message.
  static const std::string m_FeedbackProviders[FEEDBACK_UNKNOWN + 1];
  static const std::string m_FeedbackTokens[FEEDBACK_UNKNOWN + 1];
  static const std::string m_FeedbackIds[FEEDBACK_UNKNOWN + 1];

  static RoutingAggregationCode composeFeedback(const std::string& correlationId, const std::string& code,
                                                FeedbackProvider provider);
  /// "letter|correlation id|code". Throws when the token or the fields belong to no provider.
  static std::string serializeFeedback(const RoutingAggregationCode& feedback);
  /// The first provider with that token, letter or field. These throw std::runtime_error when there is none.
  static FeedbackProvider getProviderById(const std::string& token);
  static FeedbackProvider getProviderByName(const std::string& letter);
  static FeedbackProvider getProviderByCode(const std::string& field);

  // ---- What a router sets up

  using GetOriginalRefFunction = std::function<std::string(const std::string& reference, const std::string& groupId)>;
  /// Gives the namespace of the batch, or throws RoutingExceptionAggregationFailure when the table does not hold it.
  using GetBatchTypeFunction =
      std::function<std::string(const std::string& groupId, const std::string& table, const std::string& issuer)>;

  /// Only the first call has an effect.
  static void setKeywords(const std::map<std::string, RoutingKeyword>& keywords);
  /// The lookups run on the evaluating thread. Setting one a second time throws std::runtime_error.
  static void setGetOriginalRefFunction(GetOriginalRefFunction function);
  static void setGetBatchTypeFunction(GetBatchTypeFunction function);
  /// Whether a clearing house's approval of a batch is reported as such, ahead of its settlement.
  static void setMarkApproved(bool mark) { m_MarkACHApproved = mark; }

  /// CorrelationOptions has the names.
  static void setSAAACKMethod(const std::string& name);
  static void setSwiftACKMethod(const std::string& name);
  static void setTFDACKMethod(const std::string& name);
  static std::string getSAAACKMethod() { return CorrelationOptions::ToString(m_SAAACKMethod); }
  static std::string getSwiftACKMethod() { return CorrelationOptions::ToString(m_SwiftACKMethod); }
  static std::string getTFDACKMethod() { return CorrelationOptions::ToString(m_TFDACKMethod); }

  /// Adds the plug-ins among the folder's ".so" and ".dll" files. Throws std::runtime_error when it is no folder.
  /// When a plug-in throws, all plug-ins are released and its exception is passed on.
  static void ReadEvaluators(const std::string& folder);
  /// Null when no plug-in takes the document; never throws. The caller owns the evaluator, and keeps the document
  /// alive and unchanged for as long.
  static RoutingMessageEvaluator* getEvaluator(const xercesc::DOMDocument* document);
  /// Releases the plug-ins. Their evaluators must have been deleted.
  static void EvaluatorsCleanup();

  // ---- The message

  virtual ~RoutingMessageEvaluator();

  const xercesc::DOMDocument* getDocument() const { return m_Document; }
  const std::string& getNamespace() const { return m_Namespace; }
  EvaluatorType getEvaluatorType() const { return m_EvaluatorType; }
  bool CheckPayloadType(EvaluatorType type) const { return type == m_EvaluatorType; }
  bool isBusinessFormat() const { return m_EvaluatorType == MTXML || isIso(m_Namespace); }
  /// Whether the namespace is that of an ISO 20022 message which routers know.
  static bool isIso(const std::string& namespaceUri);
  /// The namespace of the batches that carry messages of this type, or the empty text.
  static std::string getNamespaceByMessageType(const std::string& messageType);

  virtual std::string getPayloadText() = 0;
  virtual std::string getMessageType() = 0;
  virtual bool isIso() const { return false; }
  virtual std::string getIssuer() { return {}; }
  /// The code under which a router stores a business message.
  virtual RoutingAggregationCode getBusinessAggregationCode() { return {}; }
  virtual void UpdateMessage(RoutingMessage* /*message*/) {}

  // ---- Its fields

  /// For each keyword, the XPath that selects its text in this message. "x:" names the message's namespace, and a "?"
  /// in a keyword stands for any one character.
  void setKeywordMappings(std::map<std::string, std::string> mappings) { m_KeywordMappings = std::move(mappings); }
  /// Whether keywords are read with their expressions for ISO 20022 messages.
  void setIsoTypes(bool iso) { m_IsoTypes = iso; }
  std::vector<std::string> getKeywordNames() const;
  /// The empty text when the keyword has no mapping.
  std::string GetKeywordXPath(const std::string& messageType, const std::string& keyword) const;

  /// The value of a keyword, or the message type for "MessageType"; the empty text when it cannot be evaluated.
  std::string getField(const std::string& name);
  /// One of the twenty standard fields. Throws std::invalid_argument for any other index.
  std::string getField(int index);
  /// The first node selected, as text; the empty text when there is none or the XPath fails. The document's own
  /// prefixes apply.
  std::string getCustomXPath(const std::string& xpath, bool noCache = false);
  /// While an evaluator is not valid, getField and getCustomXPath throw std::logic_error.
  bool isValid() const { return m_Valid; }
  void setValid(bool valid) { m_Valid = valid; }

  /// Cuts a field out of the value with the keyword's expression. Throws std::logic_error for an unknown keyword.
  RoutingKeyword::TypedValue Evaluate(const std::string& value, const std::string& keyword,
                                      const std::string& field) const;
  std::string EvaluateKeywordValue(const std::string& messageType, const std::string& value, const std::string& keyword,
                                   const std::string& field) const;

  // ---- What it says as a reply

  virtual bool isReply() = 0;
  virtual bool isAck() = 0;
  virtual bool isNack() = 0;
  /// The same for a reply in that namespace; the empty text stands for any.
  virtual bool isAck(const std::string& namespaceUri);
  virtual bool isNack(const std::string& namespaceUri);
  /// Whether it answers the items of a batch.
  virtual bool isBatchReply() = 0;
  /// Belongs to the evaluator. Null when the message answers nothing.
  virtual wsrm::SequenceResponse* getSequenceResponse() = 0;
  /// What the reply means for the messages that the request names. Belongs to the evaluator; the next call changes it.
  virtual RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) = 0;
  /// Stylesheet parameters for the item with that reference.
  virtual Qirvo::NameValueCollection getAddParams(const std::string& /*reference*/) { return {}; }

  /// The feedback to record in place of the one that came with the message, unless empty.
  virtual std::string getOverrideFeedback() { return {}; }
  virtual std::string getOverrideFeedbackId() { return {}; }
  virtual FeedbackProvider getOverrideFeedbackProvider() { return FEEDBACK_MQ; }

  /// Whether the answered batch holds direct debits.
  virtual bool isDD() { return false; }
  /// Whether it holds debit instruments: cheques, promissory notes or bills of exchange.
  virtual bool isID() { return false; }
  virtual bool isOriginalIncomingMessage() { return false; }
  virtual bool updateRelatedMessages() { return false; }
  virtual bool checkReactivation() { return true; }
  virtual bool delayReply() { return false; }

 protected:
  RoutingMessageEvaluator(const xercesc::DOMDocument* document, EvaluatorType type);
  /// A fresh evaluator of the same type over the same document.
  RoutingMessageEvaluator(const RoutingMessageEvaluator& other);
  /// Takes the other's document and what it has found out, but keeps its own keyword mappings.
  RoutingMessageEvaluator& operator=(const RoutingMessageEvaluator& other);

  void setNamespace(const std::string& namespaceUri) { m_Namespace = namespaceUri; }
  /// The document for XPathHelper, made on first use. Throws std::runtime_error when there is no document.
  const Qirvo::XPathDocument& documentView();
  /// As getCustomXPath, but without its cache, and failures are thrown. A namespace, if given, is what "x:" names.
  std::string selectText(const std::string& xpath, const std::string& namespaceOfX = {});
  /// As getField, but without its cache, and failures are thrown.
  std::string internalGetField(const std::string& name);
  std::string internalGetField(int index);

  /// These ask the router, and throw std::runtime_error when it has set no such lookup.
  static std::string getOriginalRef(const std::string& reference, const std::string& groupId);
  static std::string getBatchType(const std::string& groupId, const std::string& table, const std::string& issuer);

  static bool m_MarkACHApproved;
  static CorrelationOptions::SAAACKMethod m_SAAACKMethod;
  static CorrelationOptions::SwiftACKMethod m_SwiftACKMethod;
  static CorrelationOptions::TFDACKMethod m_TFDACKMethod;

  const xercesc::DOMDocument* m_Document;
  EvaluatorType m_EvaluatorType;
  bool m_Valid;
  bool m_IsoTypes = false;
  std::string m_Namespace;
  std::map<std::string, std::string> m_KeywordMappings;
  /// A plug-in may add names of its own, which getField then answers.
  std::map<std::string, std::string> m_FieldCache;
  std::map<std::string, std::string> m_CustomXPathCache;
  RoutingAggregationCode m_AggregationCode;

 private:
  static const RoutingKeyword* findKeyword(const std::string& name);
  void requireDocument(const char* failureWhenInvalid) const;
  void destroyView();

  static std::unique_ptr<const std::map<std::string, RoutingKeyword>> m_Keywords;
  static GetOriginalRefFunction m_GetOriginalRefFunction;
  static GetBatchTypeFunction m_GetBatchTypeFunction;
  static Qirvo::PluginRegistry m_RegisteredPlugins;

  std::unique_ptr<Qirvo::XPathDocument> m_DocumentWrapper;
};
