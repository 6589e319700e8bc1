#pragma once

#include "Xslt/ExtensionFunction.h"

// The extension functions that need nothing from the host.
namespace Qirvo {

/// replace(value, find, replacement): the value with every occurrence replaced.
class FunctionReplace : public ClonedFunction<FunctionReplace> {
 public:
  FunctionReplace();
  Result call(const Arguments& arguments) const override;
};

/// fill(value, width, fill character, fill type): the value as a field of fixed width.
class FunctionFill : public ClonedFunction<FunctionFill> {
 public:
  FunctionFill();
  Result call(const Arguments& arguments) const override;
};

/// time(format, size): the local time, or the empty text when it needs more than `size` bytes.
class FunctionTime : public ClonedFunction<FunctionTime> {
 public:
  FunctionTime();
  Result call(const Arguments& arguments) const override;
};

/// ascii(code): the character of a code from 0 to 255.
class FunctionAscii : public ClonedFunction<FunctionAscii> {
 public:
  FunctionAscii();
  Result call(const Arguments& arguments) const override;
};

/// regex(value, pattern): the first group of the first match.
class FunctionRegex : public ClonedFunction<FunctionRegex> {
 public:
  FunctionRegex();
  Result call(const Arguments& arguments) const override;
};

/// regex-match(value, pattern): whether the pattern matches anywhere in the value.
class FunctionRegexMatch : public ClonedFunction<FunctionRegexMatch> {
 public:
  FunctionRegexMatch();
  Result call(const Arguments& arguments) const override;
};

/// hash(text): the MD5 digest in hexadecimal.
class FunctionHash : public ClonedFunction<FunctionHash> {
 public:
  FunctionHash();
  Result call(const Arguments& arguments) const override;
};

/// base64(nodes, trailer, envelope): the nodes and the trailer inside an element of that name, in Base64.
class FunctionBase64 : public ClonedFunction<FunctionBase64> {
 public:
  FunctionBase64();
  Result call(const Arguments& arguments) const override;
};

}  // namespace Qirvo
