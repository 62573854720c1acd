/*
 * Checks that the probe for worker threads reports failure under a tight address-space limit and
 * success after it is lifted.
 */
#include "WorkerThreads.h"

#include "AddressSpace.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace
{

TEST(WorkerThreads, StartingThemFailsWhenTheAddressSpaceIsNearlyUsedUp)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps thread stacks of its own beside each thread";
#else
  EXPECT_TRUE(platform::workerThreadsCanStart());
  const rlim_t used = addressSpaceInUse();
  ASSERT_GT(used, 0u);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  // Room for small allocations, not for a thread's stack.
  const rlimit tight{used + (rlim_t(1) << 20), before.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
  // Kept for later, since reporting a failure needs memory itself.
  const bool startedUnderTheLimit = platform::workerThreadsCanStart();
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
  EXPECT_FALSE(startedUnderTheLimit);
  EXPECT_TRUE(platform::workerThreadsCanStart()) << "and the program goes on once there is room";
#endif
}

} // namespace
