#include <gmock/gmock.h>

#include "Sandbox.h"

namespace {

/// Each test starts as it would in a process of its own: in an empty working folder, with no trace text behind it.
class FreshStart : public testing::EmptyTestEventListener {
 public:
  explicit FreshStart(Qirvo::Testing::Sandbox& sandbox) : m_Sandbox(sandbox) {}
  void OnTestStart(const testing::TestInfo& /*test*/) override { m_Sandbox.beginTest(); }

 private:
  Qirvo::Testing::Sandbox& m_Sandbox;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  Qirvo::Testing::Sandbox sandbox;
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStart{sandbox});
  return RUN_ALL_TESTS();
}
