/*
 * Checks how a batch configuration is read from XML and searched by storage and message type. The
 * tests pass XML to a helper that writes it to a temporary file and loads it; lookups then show
 * which requests were kept. One config object can load several files, and their requests
 * accumulate.
 */
#include "BatchManager/BatchConfig.h"
#include "Expectations.h"
#include "TemporaryFolder.h"

namespace Qirvo {
namespace {

void load(BatchConfig& config, const std::string& xml) {
  // The folder lives only until this function returns, so the lookups that follow work on what
  // setConfigFile has already read.
  const Testing::TemporaryFolder folder;
  config.setConfigFile(folder.write("batch.xml", xml));
}

TEST(BatchConfig, KeepsTheFirstRequestOfEachStorageAcrossFiles) {
  BatchConfig config;
  load(config, R"(<Request><!-- statements --><Other/>
      <RequestType MessageType="MT940" Order="Sequence" Storage="out">
        <Note/><Transformation Type="batch" Name="all.xslt"/><Transformation Type="single-template" Name="one.xml"/>
      </RequestType>
      <RequestType MessageType="MT950" Order="None" Storage="out"/></Request>)");
  // An empty file name is accepted and leaves the loaded requests in place.
  config.setConfigFile("");
  load(config, R"(<Request><RequestType MessageType="MT940" Order="None" Storage="out"/>
      <RequestType MessageType="MT104" Storage="in"/></Request>)");

  // Sequence comes from the first file: neither MT950 in the same file nor the second file's MT940
  // with order None replaces it.
  const BatchRequest& out = config.GetRequest("out", "MT940");
  EXPECT_EQ(out.getOrder(), BatchRequest::Sequence);
  EXPECT_EQ(out.GetTransform().getType(), BatchRequestTransform::Batch);
  EXPECT_EQ(out.GetTransform().getFile(), "all.xslt");
  EXPECT_THROW_TEXT(config.GetRequest("out", "MT950"), std::invalid_argument, "No request defined for storage [out]");

  const BatchRequest& in = config.GetRequest("in", "MT104");
  EXPECT_EQ(in.getOrder(), BatchRequest::None);
  EXPECT_THROW_TEXT(in.GetTransform(), std::runtime_error, "No transforms defined for this request");
}

TEST(BatchConfig, PrefersAnExactMessageTypeAndThenTheWildcardStorage) {
  BatchConfig config;
  load(config, R"(<Request><RequestType MessageType="MT940" Storage="A"/><RequestType MessageType="*" Storage="B"/>
      <RequestType MessageType="MT104" Storage="C"/><RequestType MessageType="MT940" Storage="*"/></Request>)");

  // Storage A lists MT940 itself, yet the wildcard storage wins for that type. B offers only the
  // type "*", so it yields to the exact MT940 under "*" but still serves MT103.
  const struct {
    const char *storage, *messageType, *found;
  } cases[] = {{"A", "MT940", "*"}, {"B", "MT940", "*"}, {"B", "MT103", "B"}, {"C", "MT104", "C"}, {"D", "MT940", "*"}};
  for (const auto& c : cases) {
    EXPECT_EQ(config.GetRequest(c.storage, c.messageType).getStorage(), c.found) << c.storage << ' ' << c.messageType;
  }
  EXPECT_THROW(config.GetRequest("C", "*"), std::invalid_argument);
}

TEST(BatchConfig, RefusesAFaultyFileAndKeepsWhatCameBeforeTheFault) {
  const struct {
    const char *request, *error;
  } cases[] = {{R"(<RequestType Storage="B"/>)", "Expected attribute [MT/Storage] of node [RequestType] not found"},
               {R"(<RequestType MessageType="*" Order="none" Storage="B"/>)", "Invalid argument : order"},
               {R"(<RequestType MessageType="*" Storage="B"><Transformation Type="batch"/></RequestType>)",
                "Expected attribute [Type/Name] of node [Transformation] not found"},
               {R"(<RequestType MessageType="*" Storage="B"><Transformation Type="x" Name="y"/></RequestType>)",
                "transformType"},
               {"<?RequestType?>", "Bad type : Expected [RequestType] to be an element"}};
  // The sound request for A stands before each fault, so A must be found afterwards while the
  // faulty B must not.
  const std::string start = R"(<Request><RequestType MessageType="*" Storage="A"/>)";
  for (const auto& c : cases) {
    BatchConfig config;
    EXPECT_THROW_TEXT(load(config, start + c.request + "</Request>"), std::exception, c.error);
    EXPECT_EQ(config.GetRequest("A", "*").getStorage(), "A");
    EXPECT_THROW(config.GetRequest("B", "*"), std::invalid_argument);
  }

  BatchConfig config;
  EXPECT_THROW_TEXT(load(config, "<request/>"), std::runtime_error,
                    "Expecting [Request] as root element of batch config file");
  EXPECT_THROW(config.setConfigFile("missing.xml"), std::runtime_error);
}

}  // namespace
}  // namespace Qirvo
