#include <gmock/gmock.h>

#include "Sandbox.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const Qirvo::Testing::Sandbox sandbox;
  return RUN_ALL_TESTS();
}
