#include "ZipFilter.h"

#include "FilterTesting.h"

namespace Qirvo::Testing {
namespace {

TEST(ZipFilter, ChangesNothing) {
  ZipFilter filter;
  NameValueCollection headers;
  const DocumentPtr document = parsed("<a>1</a>");
  filter.ProcessMessage(document.get(), headers, CLIENT);
  EXPECT_EQ(rootOf(document), "<a>1</a>");

  const auto output = bufferWith("before");
  filter.ProcessMessage(bufferWith("input"), output, headers, CLIENT);
  EXPECT_EQ(output.get()->view(), "before");
  EXPECT_THROW_TEXT(filter.ProcessMessage(WorkItem{std::unique_ptr<ManagedBuffer>{}}, output, headers, CLIENT),
                    std::runtime_error, "Input document is empty");
}

}  // namespace
}  // namespace Qirvo::Testing
