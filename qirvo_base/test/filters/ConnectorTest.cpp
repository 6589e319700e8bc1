#include "BrokerTest.h"
#include "Identity.h"

namespace Qirvo::Testing {
namespace {

/// FIN text through template, stylesheet, signature and queue, and back. Signing and getting are the server side of
/// their filters and putting and verifying the client side, so each direction takes two chains.
class Connector : public BrokerTest {
 protected:
  std::string prepared(const std::string& reference) { return filtered(m_Preparing, mt103(reference), SERVER); }

  std::string verified(const std::string& message) {
    const DocumentPtr document = Dom::createDocument("root");
    NameValueCollection headers;
    m_Verifying.ProcessMessage(bufferWith(message), document.get(), headers, CLIENT);
    return rootOf(document);
  }

  const Identity m_Bank{"bank"};
  FilterChain m_Preparing =
      chainOf({finTemplate(),
               stylesheet("transfer.xslt"),
               {FilterType::SSL, {{"SSLCertFileName", m_Bank.pkcs12()}, {"SSLCertPasswd", Identity::PASSWORD}}}});
  FilterChain m_Verifying = chainOf({{FilterType::SSL, {{"SSLTrustedCertsFile", m_Bank.certificate()}}}});
};

TEST_F(Connector, CarriesSinglePayments) {
  FilterChain sending = chainOf({{FilterType::MQ, queueProperties()}});
  filtered(sending, prepared("WITHDRAWN"), CLIENT);
  sending.Rollback();
  filtered(sending, prepared("R1"), CLIENT);
  sending.Commit();

  FilterChain receiving = chainOf({{FilterType::MQ, queueProperties()}});
  for (const bool commit : {false, true}) {
    EXPECT_EQ(verified(filtered(receiving, "", SERVER, {{"MQMSGSIZE", "8192"}})), transfer("R1"));
    commit ? receiving.Commit() : receiving.Rollback();
    EXPECT_EQ(depth(), commit ? 0 : 1);
  }
}

TEST_F(Connector, CarriesABatchOfPayments) {
  NameValueCollection batchQueue = queueProperties();
  batchQueue.Add("batch", "true");

  // The items of a group are read as XML, so a signed message travels inside an element.
  FilterChain sending = chainOf({{FilterType::BASE64, {}}, {FilterType::MQ, batchQueue}});
  for (const bool commit : {false, true}) {
    for (const std::string sequence : {"1", "2", "3"}) {
      NameValueCollection headers{{"MQGROUPID", "B1"}, {"MQSEQUENCE", sequence}};
      if (sequence == "3") headers.Add("MQLASTMSG", "1");
      sending.ProcessMessage(bufferWith(prepared("R" + sequence)), Dom::createDocument("root").get(), headers, CLIENT);
    }
    commit ? sending.Commit() : sending.Rollback();
    EXPECT_EQ(depth(), commit ? 3 : 0);
  }

  FilterChain receiving = chainOf({{FilterType::MQ, batchQueue}, {FilterType::BASE64, {{"XPATH", "/root/text()"}}}});
  for (const bool commit : {false, true}) {
    std::vector<std::string> payments;
    for (NameValueCollection headers{{"MQGROUPID", "B1"}}; headers["MQLASTMSG"] != "1";) {
      const DocumentPtr item = Dom::createDocument("root");
      receiving.ProcessMessage(item.get(), headers, SERVER);
      payments.push_back(verified(Dom::text(*item)));
    }
    EXPECT_THAT(payments, ::testing::ElementsAre(transfer("R1"), transfer("R2"), transfer("R3")));
    commit ? receiving.Commit() : receiving.Rollback();
    EXPECT_EQ(depth(), commit ? 0 : 3);
  }
}

}  // namespace
}  // namespace Qirvo::Testing
