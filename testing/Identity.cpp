/*
 * Drives the openssl program to make a key and its certificate in two steps: a signing request,
 * then a certificate signed with the issuer's key or its own. Each step goes through outputOf(),
 * so a failing openssl throws.
 */
#include "Identity.h"

#include "ChildProcess.h"

namespace Qirvo::Testing {

Identity::Identity(const std::string& name, const Identity* issuer, int days) {
  // An issued certificate is one for logging in, as a bank's often is, and not one for e-mail.
  const std::string extension = issuer ? "extendedKeyUsage=clientAuth" : "basicConstraints=CA:TRUE";
  // Without an -out option the request is printed, and it becomes the standard input of the
  // signing below.
  const std::string request = outputOf({{"openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key(),
                                         "-subj", "/CN=" + name, "-addext", extension}});
  // The extension sits in the request, and -copy_extensions carries it into the certificate.
  Command sign{.arguments = {"openssl", "x509", "-req", "-copy_extensions", "copy", "-days", std::to_string(days),
                             "-out", certificate(), issuer ? "-CAkey" : "-key", issuer ? issuer->key() : key()},
               .input = request};
  if (issuer) sign.arguments.insert(sign.arguments.end(), {"-CA", issuer->certificate()});
  outputOf(sign);
}

std::string Identity::pkcs12(const std::vector<std::string>& options) const {
  // The name is fixed, so a second call overwrites the first file.
  std::string path = m_Folder / "identity.p12";
  Command pack{{"openssl", "pkcs12", "-export", "-inkey", key(), "-in", certificate(), "-out", path, "-passout",
                std::string{"pass:"} + PASSWORD}};
  pack.arguments.insert(pack.arguments.end(), options.begin(), options.end());
  outputOf(pack);
  return path;
}

}  // namespace Qirvo::Testing
