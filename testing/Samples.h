#pragma once

#include <map>
#include <string>

#include "Files.h"

namespace Qirvo::Testing {

/// An ISO 20022 credit transfer (pacs.008) of about 2 KB.
inline std::string paymentMessage() { return readFile(sourcePath("testing/data/pacs.008.xml")); }

/// Where a router finds ten of its keywords in that message.
inline std::map<std::string, std::string> paymentMappings() {
  return {{"Sender", "//x:InstgAgt/x:FinInstnId/x:BIC/text()"},
          {"Receiver", "//x:InstdAgt/x:FinInstnId/x:BIC/text()"},
          {"Reference", "//x:PmtId/x:TxId/text()"},
          {"Service", "//x:SvcLvl/x:Cd/text()"},
          {"Currency", "//x:IntrBkSttlmAmt/@Ccy"},
          {"Amount", "//x:IntrBkSttlmAmt/text()"},
          {"ValueDate", "/x:Document/x:FIToFICstmrCdtTrf/x:GrpHdr/x:IntrBkSttlmDt/text()"},
          {"DbtAccount", "/x:Document/x:FIToFICstmrCdtTrf/x:CdtTrfTxInf/x:DbtrAcct/x:Id/x:IBAN/text()"},
          {"CdtAccount", "/x:Document/x:FIToFICstmrCdtTrf/x:CdtTrfTxInf/x:CdtrAcct/x:Id/x:IBAN/text()"},
          {"OrdBank", "/x:Document/x:FIToFICstmrCdtTrf/x:CdtTrfTxInf/x:DbtrAgt/x:FinInstnId/x:BIC/text()"}};
}

}  // namespace Qirvo::Testing
