/*
 * Builds the replies as text out of nested element() calls, in two families. statusReport() takes
 * what transactionStatus() returns, and statusReportMappings() has the XPaths for it;
 * bulkAcceptance() and bulkRejection() take items from settledItem() and rejectedItem() and share
 * bulkAnswer(). An argument left empty drops its element, and wrappers with nothing else in them
 * go too.
 */
#pragma once

#include <map>
#include <string>

/// What clearing houses answer to the batch "BATCH-1", and where a router finds its keywords.
namespace Qirvo::Testing {

/// Nothing for the empty content.
inline std::string element(const std::string& name, const std::string& content) {
  // The content is inserted unescaped, which is what lets calls nest, so plain text with "<" or
  // "&" has to come escaped.
  return content.empty() ? "" : "<" + name + ">" + content + "</" + name + ">";
}

// Without a reason, Cd is empty, hence Rsn and then StsRsnInf are empty too, and the whole branch
// disappears.
inline std::string transactionStatus(const std::string& id, const std::string& status, const std::string& reason = {}) {
  return element("TxInfAndSts", element("OrgnlTxId", id) + element("TxSts", status) +
                                    element("StsRsnInf", element("Rsn", element("Cd", reason))) +
                                    "<OrgnlTxRef><PmtTpInf><SvcLvl><Cd>SEPA</Cd></SvcLvl></PmtTpInf></OrgnlTxRef>");
}

// An empty group status leaves out GrpSts, so that only the transactions carry a status.
inline std::string statusReport(const std::string& groupStatus, const std::string& transactions = {}) {
  return R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pacs.002.001.03"><FIToFIPmtStsRpt>)"
         "<GrpHdr><MsgId>STATUS-1</MsgId><CreDtTm>2026-01-02T11:00:00</CreDtTm>"
         "<InstdAgt><FinInstnId><BIC>AAAADEFF</BIC></FinInstnId></InstdAgt></GrpHdr>"
         "<OrgnlGrpInfAndSts><OrgnlMsgId>BATCH-1</OrgnlMsgId><OrgnlMsgNmId>pacs.008</OrgnlMsgNmId>" +
         element("GrpSts", groupStatus) + "</OrgnlGrpInfAndSts>" + transactions + "</FIToFIPmtStsRpt></Document>";
}

// The report has a default namespace, and XPath 1.0 matches such elements only through a prefix,
// hence the x: in each step.
inline std::map<std::string, std::string> statusReportMappings() {
  return {{"Reference", "//x:GrpHdr/x:MsgId/text()"},
          {"Receiver", "//x:InstdAgt//x:BIC/text()"},
          {"OrigBatchID", "//x:OrgnlMsgId/text()"},
          {"OrigRef", "//x:OrgnlTxId/text()"}};
}

// The root also ends the namespace: "BlkAcc" gives xmlns="urn:swift:xs:BlkAcc".
inline std::string bulkAnswer(const std::string& root, const std::string& header, const std::string& items) {
  return "<" + root + R"( xmlns="urn:swift:xs:)" + root + R"(">)" + element("GrpHdr", header) +
         "<AddtlRefs><Ref>BATCH-1</Ref><RefIssr>AAAADEFF</RefIssr></AddtlRefs>" + items + "</" + root + ">";
}

inline std::string settledItem(const std::string& reference, const std::string& amount = {}) {
  return element("SttlmDtls", element("IteRef", reference) + element("SttldAmt", amount));
}

inline std::string bulkAcceptance(const std::string& status, const std::string& items = {}) {
  return bulkAnswer("BlkAcc", "<GrpId>ANSWER-1</GrpId>" + element("Stts", status), items);
}

/// Without a reference it rejects the whole batch.
inline std::string rejectedItem(const std::string& reference, const std::string& errorCode) {
  return element("BlkPmtErrHdlg", element("IteRef", reference) + element("ErrCd", errorCode));
}

// Unlike an acceptance, its header has no Stts element; the error codes are in the items.
inline std::string bulkRejection(const std::string& items) {
  return bulkAnswer("BlkRjct", "<GrpId>ANSWER-1</GrpId>", items);
}

}  // namespace Qirvo::Testing
