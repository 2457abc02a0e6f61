/*
 * Checks that a held folder refuses a second lock from the same process and from another one, and
 * that it can be locked again once the holder is destroyed.
 */
#include "engine/store/FolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(FolderLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
  char tmpl[] = "/tmp/tess-lock-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = fs::path(tmpl) / "data";  // created by the lock
  {
    // Held in an optional so that reset can release it mid-test.
    std::optional<FolderLock> first(std::in_place, dir.string());
    EXPECT_EQ(first->status(), FolderLock::Status::Held) << first->error();
    EXPECT_TRUE(fs::is_directory(dir));
    // Each open has its own flock, so even the same process is refused.
    EXPECT_TRUE(FolderLock(dir.string()).busy());
    // Another process is refused too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit leaves at once, without running the test program's own cleanup in the child.
    if (child == 0) _exit(FolderLock(dir.string()).busy() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first.reset();
    EXPECT_EQ(FolderLock(dir.string()).status(), FolderLock::Status::Held);
  }
  fs::remove_all(tmpl);
  // Folders cannot be created under /proc, even by root.
  const FolderLock nowhere("/proc/self/no-such/folder");
  EXPECT_EQ(nowhere.status(), FolderLock::Status::Failed);
  EXPECT_FALSE(nowhere.error().empty());
}

}  // namespace
}  // namespace engine
