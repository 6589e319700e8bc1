#include "ManagedBuffer.h"

#include "Expectations.h"

namespace Qirvo {
namespace {

using namespace std::string_literals;

TEST(ManagedBuffer, OwnsItsBytesAccordingToItsType) {
  unsigned char bytes[] = {'a', 0, 'c'};
  const ManagedBuffer reference{bytes, ManagedBuffer::REFERENCE, 3};
  const ManagedBuffer copy{bytes, ManagedBuffer::COPY, 3};
  const ManagedBuffer copyOfReference{reference};
  const ManagedBuffer adopted{new unsigned char[2]{'o', 'k'}, ManagedBuffer::ADOPT, 2};
  bytes[0] = 'x';

  EXPECT_EQ(reference.str(), "x\0c"s);
  EXPECT_EQ(copy.str(), "a\0c"s);
  EXPECT_EQ(copyOfReference.str(), "a\0c"s);
  EXPECT_EQ(copyOfReference.type(), ManagedBuffer::COPY);
  EXPECT_EQ(adopted.str(5), "ok");
  EXPECT_THROW_TEXT(ManagedBuffer(bytes, ManagedBuffer::BufferType{3}), std::runtime_error, "Invalid buffer type");
}

TEST(ManagedBuffer, StaysAsItWasWhenItCannotGrow) {
  ManagedBuffer buffer;
  EXPECT_EQ(buffer.max_size(), 26'214'395);
  buffer.copyFrom("abc", 3);

  EXPECT_THROW_TEXT(buffer.allocate(4), std::logic_error, "Insufficient buffer size.");
  EXPECT_THROW_TEXT(buffer.copyFrom("0123456789", 9), std::logic_error, "Insufficient buffer size.");
  EXPECT_EQ(buffer.str(), "abc");
  EXPECT_EQ(buffer.max_size(), 3);
}

TEST(ManagedBuffer, CopyingNothingLeavesNoRoom) {
  ManagedBuffer buffer{nullptr, ManagedBuffer::ADOPT, 5};
  buffer.copyFrom("");
  EXPECT_EQ(buffer.buffer(), nullptr);
  EXPECT_THROW(buffer.allocate(1), std::logic_error);

  buffer.copyFrom(ManagedBuffer{});
  EXPECT_EQ(buffer.max_size(), ManagedBuffer::DEFAULT_MAX_SIZE);
}

TEST(ManagedBuffer, CopiesFromItsOwnBytes) {
  ManagedBuffer buffer;
  buffer.copyFrom("abcdef");
  buffer.copyFrom(buffer.buffer() + 1, 5);
  buffer.copyFrom(buffer);
  buffer = buffer + 1;
  EXPECT_EQ(buffer.str(), "cdef");
}

TEST(ManagedBuffer, OnlyViewsWalkOverTheBytes) {
  ManagedBuffer buffer;
  buffer.copyFrom("abcdef");
  ManagedBuffer view = buffer.getRef();
  view += 2;
  buffer += 2;
  view.truncate(9);
  view.truncate(3);

  EXPECT_EQ(view.str(), "cde");
  EXPECT_EQ(view - buffer, 2);
  EXPECT_EQ((view + 3).size(), 0);
  EXPECT_THROW_TEXT(view += 4, std::out_of_range, "buffer index");

  view.copyFrom("new");
  EXPECT_EQ(buffer.str(), "abcdef");
}

}  // namespace
}  // namespace Qirvo
