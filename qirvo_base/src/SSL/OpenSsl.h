#pragma once

#include <openssl/bio.h>
#include <openssl/pkcs7.h>

#include <optional>
#include <string>
#include <string_view>

#include "Handle.h"

/// What the code for signed messages needs around the OpenSSL library.
namespace Qirvo::OpenSsl {

using BioPtr = Handle<BIO, BIO_free_all>;
using Pkcs7Ptr = Handle<PKCS7, PKCS7_free>;

/// Once in a process, makes the ciphers of older PKCS#12 files available. Thread-safe.
void Initialize();
/// Withdraws those ciphers for good.
void Terminate();

/// A stream over bytes that must outlive it.
BioPtr readerOf(std::string_view bytes);
std::string ReadDataFromBIO(BIO& source);
/// Nothing when the file cannot be opened, and then lastError says why.
std::optional<std::string> readFile(const std::string& path);
/// For the PEM readers, which would otherwise ask at the terminal when a text claims to be encrypted.
inline int noPassword(char* /*password*/, int /*size*/, int /*isWriting*/, void* /*context*/) { return -1; }

/// The text of the calling thread's most recent error. Its errors are forgotten afterwards.
std::string lastError();
/// Unless the call succeeded, traces and throws std::runtime_error: the library's last error between the two texts.
void check(bool succeeded, std::string_view before, std::string_view after = "]");

}  // namespace Qirvo::OpenSsl
