// Named shared memory that lives only while a process holds it.
#include "platform/shared_block.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "test_support.h"

namespace {

using plat::CloseSharedBlock;
using plat::CreateSharedBlock;
using plat::OpenSharedBlock;
using plat::SharedBlock;
using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WaitForFile;

// The installation is needed for the helper program: several tests hold or read a block from a
// second process.
class SharedBlockTest : public InstallationTest {};

// A view of the block as single bytes, so that tests can check given offsets. The pointer is good
// only while the handle is open.
uint8_t* Bytes(SharedBlock* b) { return static_cast<uint8_t*>(plat::BlockData(b)); }

TEST_F(SharedBlockTest, BadInputFails) {
  // Starts as true so that the check below proves a failed creation sets it to false.
  bool existed = true;
  EXPECT_EQ(nullptr, CreateSharedBlock(nullptr, 12, &existed));
  EXPECT_FALSE(existed);
  EXPECT_EQ(nullptr, CreateSharedBlock("", 12, &existed));
  EXPECT_EQ(nullptr, CreateSharedBlock("zero", 0, &existed));
  // A name of 260 characters is too long.
  EXPECT_EQ(nullptr, CreateSharedBlock(std::string(260, 'b').c_str(), 12, &existed));
  EXPECT_EQ(nullptr, OpenSharedBlock(nullptr));
  // Opening does not create: an unknown name gives null.
  EXPECT_EQ(nullptr, OpenSharedBlock("never-created"));
  EXPECT_EQ(-1, CloseSharedBlock(nullptr));
  EXPECT_EQ(nullptr, plat::BlockData(nullptr));
  EXPECT_FALSE(plat::IsSoleHolder(nullptr));
}

TEST_F(SharedBlockTest, HandlesShareOneZeroedBlockThatEndsWithTheLastOne) {
  bool existed = true;
  SharedBlock* producer = CreateSharedBlock("Qm_Status_Check_Progress_Info_Pro", 12, &existed);
  ASSERT_NE(nullptr, producer);
  EXPECT_FALSE(existed);
  ASSERT_EQ(12u, plat::BlockSize(producer));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(0, Bytes(producer)[i]);
  EXPECT_TRUE(plat::IsSoleHolder(producer));

  // The second creation joins the existing block. The 100 bytes asked for are ignored, so a caller
  // that may not be first must go by BlockSize.
  SharedBlock* again = CreateSharedBlock("Qm_Status_Check_Progress_Info_Pro", 100, &existed);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(existed);
  EXPECT_EQ(12u, plat::BlockSize(again));  // the existing size is kept
  SharedBlock* consumer = OpenSharedBlock("Qm_Status_Check_Progress_Info_Pro");
  ASSERT_NE(nullptr, consumer);
  // Each write goes through one handle and is read through another, in both directions: byte 4
  // from producer to consumer, byte 0 back.
  Bytes(producer)[4] = 7;
  Bytes(consumer)[0] = 1;  // a consumer's stop flag reaches the producer
  EXPECT_EQ(7, Bytes(consumer)[4]);
  EXPECT_EQ(1, Bytes(producer)[0]);
  // Holders are counted by handle, not by process: all three belong to this process, and the
  // producer is still not alone until the other two are closed.
  EXPECT_FALSE(plat::IsSoleHolder(producer));

  CloseSharedBlock(again);
  CloseSharedBlock(consumer);
  EXPECT_TRUE(plat::IsSoleHolder(producer));
  CloseSharedBlock(producer);
  EXPECT_EQ(nullptr, OpenSharedBlock("Qm_Status_Check_Progress_Info_Pro"));  // the run is over
  // The name can be used again after the last close, but as a new block: byte 4 held 7 before and
  // is zero now.
  SharedBlock* next = CreateSharedBlock("Qm_Status_Check_Progress_Info_Pro", 12, &existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(0, Bytes(next)[4]);
  CloseSharedBlock(next);
}

TEST_F(SharedBlockTest, ConsumerInAnotherProcessSeesTheBlockOnlyWhileItIsHeld) {
  bool existed;
  SharedBlock* b = CreateSharedBlock("Global\\OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN", 4, &existed);
  ASSERT_NE(nullptr, b);
  Bytes(b)[0] = 9;
  std::string seen = Path("seen");
  // RunChild returns after the child has ended, so its answer is complete when read, and the block
  // is held here all that time. The second run, after the close, writes "none" to the same file.
  ASSERT_EQ(0, RunChild({"read-block", "OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN", seen}));
  EXPECT_EQ("9", ReadText(seen));
  CloseSharedBlock(b);
  ASSERT_EQ(0, RunChild({"read-block", "OVPTIMER_SHARED_MEMORY_KEY_FOR_PELORIN", seen}));
  EXPECT_EQ("none", ReadText(seen));
}

TEST_F(SharedBlockTest, BlockOfAKilledProducerIsGone) {
  std::string ready = Path("ready");
  plat::ProcessHandle* producer = StartChild({"hold-block", "LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO", "20", ready});
  // Without this wait the opening below could come before the child has created its block.
  ASSERT_TRUE(WaitForFile(ready));
  SharedBlock* consumer = OpenSharedBlock("LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO");
  ASSERT_NE(nullptr, consumer);
  // The last of the 20 bytes is checked, which shows that the consumer sees the block to its end.
  EXPECT_EQ(0xAB, Bytes(consumer)[19]);
  // The consumer must let go before the kill, or its own handle would keep the block alive and the
  // opening below would succeed.
  CloseSharedBlock(consumer);

  kill(producer->pid, SIGKILL);
  // Sending the signal does not mean the process has ended. Waiting for it makes sure that its
  // hold is released before the name is tried again.
  ASSERT_EQ(0, plat::WaitProcess(producer, 10000, nullptr));
  EXPECT_EQ(nullptr, OpenSharedBlock("LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO"));
  bool existed = true;
  SharedBlock* fresh = CreateSharedBlock("LOGRUNNER_STATUS_SHARED_MEMORY_FOR_PELORIN_PRO", 20, &existed);
  ASSERT_NE(nullptr, fresh);
  EXPECT_FALSE(existed);
  EXPECT_EQ(0, Bytes(fresh)[19]);
  CloseSharedBlock(fresh);
}

TEST_F(SharedBlockTest, LibrarySectionIsSharedZeroAtFirstLoadAndKnowsItsLastUser) {
  plat::LibrarySection s;
  ASSERT_TRUE(plat::AttachLibrarySection("prefstore", 64, &s));
  uint32_t value;
  // The section is untyped memory, so the number is copied in and out with memcpy instead of
  // through a cast pointer.
  memcpy(&value, s.data, 4);
  EXPECT_EQ(0u, value);
  value = 42;
  memcpy(s.data, &value, 4);
  EXPECT_TRUE(plat::IsLastLibraryUser(&s));

  std::string seen = Path("seen");
  // The child attaches while this process still holds the section, so it finds 42 there. It has
  // ended when RunChild returns, which leaves this process as the only user.
  ASSERT_EQ(0, RunChild({"library-section", "prefstore", seen}));
  EXPECT_EQ("42 shared", ReadText(seen));  // the other process saw our data and was not last

  EXPECT_TRUE(plat::DetachLibrarySection(&s));
  // Detaching clears the pointer, so the old address cannot be used by mistake; the structure can
  // be attached again, as the next line does.
  EXPECT_EQ(nullptr, s.data);
  ASSERT_TRUE(plat::AttachLibrarySection("prefstore", 64, &s));
  memcpy(&value, s.data, 4);
  EXPECT_EQ(0u, value);  // every process gone: the next first load starts from zero
  plat::DetachLibrarySection(&s);
  EXPECT_FALSE(plat::AttachLibrarySection(nullptr, 64, &s));
  EXPECT_FALSE(plat::DetachLibrarySection(nullptr));
}

}  // namespace
