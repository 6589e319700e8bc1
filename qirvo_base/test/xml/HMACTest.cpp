/*
 * Compares SHA-256 digests and HMAC-SHA-256 codes with published test vectors, in the text
 * encodings offered, and checks the edge cases of empty input and an unknown encoding.
 */
#include "SSL/HMAC.h"

#include "Expectations.h"

namespace Qirvo {
namespace {

TEST(HMAC, DigestsMatchTheVectorsOfFips180) {
  EXPECT_EQ(HMAC::Sha256("", HMAC::HEX_LOWER), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HMAC::Sha256("abc", HMAC::HEX_UPPER), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(HMAC::Sha256("abc", HMAC::BASE64), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(HMAC, CodesMatchTheVectorsOfRfc4231) {
  // The keys of the first two cases are shorter than SHA-256's block of 64 bytes and are padded
  // with zeros. The last, of 131 bytes, is longer and must be hashed before use, which is a
  // separate path in the algorithm.
  const struct {
    std::string message, key, code;
  } cases[] = {
      {"Hi There", std::string(20, '\x0b'), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"what do ya want for nothing?", "Jefe", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"Test Using Larger Than Block-Size Key - Hash Key First", std::string(131, '\xaa'),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"}};
  for (const auto& c : cases) EXPECT_EQ(HMAC::HMAC_Sha256Gen(c.message, c.key, HMAC::HEX_LOWER), c.code);
}

TEST(HMAC, AcceptsAnEmptyMessageAndAnEmptyKey) {
  // Null pointers are acceptable here because both lengths are zero.
  EXPECT_EQ(HMAC::HMAC_Sha256Gen(nullptr, 0, nullptr, 0, HMAC::HEX_LOWER),
            "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(HMAC, RefusesAnUnknownEncoding) {
  EXPECT_THROW_TEXT(HMAC::Sha256("", static_cast<HMAC::digest_encoding>(3)), std::runtime_error, "Invalid encoding");
}

}  // namespace
}  // namespace Qirvo
