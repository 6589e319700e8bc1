/*
 * Checks that the in-memory state keeps its values by storage and key until a release, while the
 * file-metadata state accepts a write and reads back nothing.
 */
#include "Transactions/FileMetadataStatePersist.h"
#include "Transactions/MemoryStatePersist.h"
#include "WatcherTesting.h"

namespace Qirvo {
namespace {

TEST(MemoryStatePersist, KeepsOneValueForEachKeyOfEachStorage) {
  MemoryStatePersist state;
  state.Set("batch", "sequence", 1);
  state.Set("batch", "sequence", -42);
  state.Set("batch", "file", "12.xml");
  // Differs from the other storage only in case, so the count of 2 below also proves that storage
  // names are case-sensitive.
  state.Set("Batch", "sequence", "none");

  EXPECT_EQ(state.getItemCount("batch"), 2);
  EXPECT_EQ(state.GetString("batch", "sequence"), "-42");
  EXPECT_EQ(state.GetInt("batch", "sequence"), -42);
  // Leading digits are enough for a number: "12.xml" reads as 12, while "none" reads as 0.
  EXPECT_EQ(state.GetInt("batch", "file"), 12);
  EXPECT_EQ(state.GetInt("Batch", "sequence"), 0);
  EXPECT_EQ(state.GetString("batch", "absent"), "");
}

TEST(MemoryStatePersist, UsesAStorageFromItsFirstSetUntilItsRelease) {
  MemoryStatePersist state;
  state.InitStorage("prepared");
  // -1 means no storage, even after InitStorage; only a Set makes one.
  EXPECT_EQ(state.getItemCount("prepared"), -1);

  state.Set("batch", "a", 1);
  state.Set("batch", "b", 2);
  MemoryStatePersist copy = state;
  state.ReleaseStorage("batch");
  EXPECT_EQ(state.getItemCount("batch"), -1);
  EXPECT_EQ(copy.GetInt("batch", "b"), 2);

  state.Set("batch", "a", 3);
  EXPECT_EQ(state.getItemCount("batch"), 1);
  EXPECT_EQ(Testing::timesTraced("InitStorage( batch )"), 2U);
}

TEST(FileMetadataStatePersist, StoresNothing) {
  FileMetadataStatePersist state;
  state.Set("batch", "sequence", 7);
  EXPECT_EQ(state.GetString("batch", "sequence"), "");
  EXPECT_EQ(state.getItemCount("batch"), -1);
}

}  // namespace
}  // namespace Qirvo
