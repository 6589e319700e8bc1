/*
 * Runs SWIFT FIN texts through the chain of filters that turns them into ISO 20022 style XML. A
 * template first parses the text into a document, a stylesheet then rewrites that document in
 * place, and a schema finally validates it, so each step needs the result of the one before. The
 * helper returns either the XML or the validator's complaint as a string, which lets the tests
 * compare good and bad input alike, including between threads.
 */
#include <future>
#include <latch>

#include "Expectations.h"
#include "Files.h"
#include "StringUtil.h"
#include "Stylesheets.h"
#include "Template/TemplateTransformFilter.h"
#include "XSD/XSDFilter.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

std::string dataPath(const std::string& name) { return Testing::sourcePath("qirvo_base/test/xml/data/" + name); }
std::string finText(const std::string& type) { return Testing::readFile(dataPath(type + ".txt")); }

/// The validated document, or what is wrong with it.
std::string converted(const std::string& type, const std::string& text, int messageId = 17) {
  // One collection serves both later filters, which pick their settings out of it by name. The
  // message id reaches the stylesheet as a parameter: the default of 17 appears in the results as
  // MsgId 000017.
  NameValueCollection headers{{XSLTFilter::XSLTFILE, dataPath("fin-to-iso.xslt")},
                              {"XSLTPARAMID", std::to_string(messageId)},
                              {XSDFilter::XSDFILE, dataPath("payments.xsd")},
                              {XSDFilter::XSDNAMESPACE, "urn:qirvo:test:payments"}};
  const DocumentPtr document = Dom::createDocument("root");
  TemplateTransformFilter toXml;
  toXml.addProperty(TemplateTransformFilter::TEMPLATE_FILE, dataPath(type + ".template.xml"));
  toXml.ProcessMessage(Testing::bufferWith(text), document.get(), headers, true);
  XSLTFilter{}.ProcessMessage(document.get(), headers, true);
  try {
    XSDFilter{}.ProcessMessage(document.get(), headers, true);
  } catch (const XSDValidationException& error) {
    const std::string reason = error.getAdditionalInfo("Invalid_reason");
    // Keeps the text from the last separator on, separator included, so that what precedes it does
    // not matter to the tests. Without a separator rfind gives npos, and substr throws
    // std::out_of_range.
    return reason.substr(reason.rfind(" : "));
  }
  return StringUtil::Replace(XmlUtil::SerializeNodeToString(document->getDocumentElement()), "\"", "'");
}

// Swaps the country code and the check digits, so DE89370400440532013000 becomes
// 89DE370400440532013000. The text still parses and transforms, and it is the schema that rejects
// the value.
std::string withBadAccount(const std::string& text) { return StringUtil::Replace(text, "DE89", "89DE"); }

TEST(FinToIso, AnMt103BecomesAValidCreditTransfer) {
  EXPECT_EQ(converted("mt103", finText("mt103")),
            "<Document xmlns='urn:qirvo:test:payments'><FIToFICstmrCdtTrf>"
            "<MsgId>000017</MsgId><InstrId>REF-20260102-17</InstrId>"
            "<Amt Ccy='EUR'>1250.75</Amt><Dt>2026-01-02</Dt><ChrgBr>SHAR</ChrgBr>"
            "<Dbtr><Nm>MUELLER WERKZEUGE GMBH</Nm><AdrLine>LINDENSTRASSE 12</AdrLine>"
            "<AdrLine>60311 FRANKFURT AM MAIN</AdrLine><IBAN>DE89370400440532013000</IBAN><BIC>AAAADEFF</BIC></Dbtr>"
            "<Cdtr><Nm>ATELIERS DUPONT</Nm><AdrLine>8 RUE DES LILAS</AdrLine>"
            "<IBAN>FR1420041010050500013M02606</IBAN><BIC>BBBBFRPP</BIC></Cdtr>"
            "<Ustrd>INVOICE 2025-4711 AND 2025-4712</Ustrd>"
            "</FIToFICstmrCdtTrf></Document>");
  EXPECT_THAT(converted("mt103", withBadAccount(finText("mt103"))),
              testing::StartsWith(" : value '89DE370400440532013000' does not match"));
}

TEST(FinToIso, AnMt940BecomesAValidStatement) {
  EXPECT_EQ(converted("mt940", finText("mt940")),
            "<Document xmlns='urn:qirvo:test:payments'><BkToCstmrStmt>"
            "<MsgId>000017</MsgId><IBAN>DE89370400440532013000</IBAN>"
            "<Bal><Amt Ccy='EUR'>10000</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt>2026-01-01</Dt></Bal>"
            "<Bal><Amt Ccy='EUR'>9046.75</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt>2026-01-02</Dt></Bal>"
            "<Ntry><Amt Ccy='EUR'>1250.75</Amt><CdtDbtInd>DBIT</CdtDbtInd><Dt>2026-01-02</Dt>"
            "<Ustrd>INVOICE 2025-4711 AND 2025-4712</Ustrd></Ntry>"
            "<Ntry><Amt Ccy='EUR'>300</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt>2026-01-02</Dt></Ntry>"
            "<Ntry><Amt Ccy='EUR'>2.5</Amt><CdtDbtInd>DBIT</CdtDbtInd><Dt>2026-01-02</Dt>"
            "<Ustrd>TRANSFER FEE</Ustrd></Ntry>"
            "</BkToCstmrStmt></Document>");
}

TEST(FinToIso, EightThreadsGiveTheResultsOfOne) {
  constexpr int THREADS = 8;
  const auto convertMany = [](int thread) {
    std::vector<std::string> results;
    for (int round = 0; round < 20; ++round) {
      // Neighbouring threads work on different message types in the same round. Rounds 2, 5, 8,
      // 11, 14 and 17 convert a bad account, so failures mix with successes. The ids do not
      // collide, as there are fewer than 100 rounds: thread 3 in round 4 uses 304.
      const std::string type = (thread + round) % 2 == 0 ? "mt103" : "mt940";
      const std::string text = round % 3 == 2 ? withBadAccount(finText(type)) : finText(type);
      results.push_back(converted(type, text, thread * 100 + round));
    }
    return results;
  };

  // The threads go first, so that they also race to set up the libraries and the caches.
  std::latch start{THREADS};
  std::vector<std::future<std::vector<std::string>>> together;
  for (int thread = 0; thread < THREADS; ++thread) {
    // The launch policy matters: a deferred task would run only when waited for, and would then
    // block at the latch for seven others that had not started. The thread number is copied
    // because the loop goes on changing it.
    together.push_back(std::async(std::launch::async, [&, thread] {
      start.arrive_and_wait();
      return convertMany(thread);
    }));
  }
  // Waits for all threads before the first comparison, since the expected results are computed
  // here and must come from one thread working alone.
  for (const auto& results : together) results.wait();
  for (int thread = 0; thread < THREADS; ++thread) EXPECT_EQ(together[thread].get(), convertMany(thread));
}

}  // namespace
}  // namespace Qirvo
