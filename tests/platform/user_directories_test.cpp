// Where recovery copies go, by the XDG rule, and removing a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/user_directories.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::platform {
namespace {

// One environment case: XDG_STATE_HOME and HOME as given, where null stands for unset, and the
// expected directory, or nullopt when there is none.
struct DirectoryCase {
    const char* xdgStateHome;
    const char* home;
    std::optional<std::string> expected;
};

class RecoveryDirectoryRule : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(RecoveryDirectoryRule, FollowsXdg) {
    // The values are passed as arguments, so the rule is tested without touching the process
    // environment.
    EXPECT_EQ(PosixRecoveryDirectory(GetParam().xdgStateHome, GetParam().home), GetParam().expected);
}

// An absolute XDG_STATE_HOME is used as it is; an unset, empty or relative one falls back to HOME
// plus .local/state; with HOME unset or empty there is no directory.
INSTANTIATE_TEST_SUITE_P(
    Environment, RecoveryDirectoryRule,
    ::testing::Values(DirectoryCase{"/state", "/home/ann", "/state/melvo/recovery/"},
                      DirectoryCase{nullptr, "/home/ann", "/home/ann/.local/state/melvo/recovery/"},
                      DirectoryCase{"", "/home/ann", "/home/ann/.local/state/melvo/recovery/"},
                      DirectoryCase{"relative/state", "/home/ann", "/home/ann/.local/state/melvo/recovery/"},
                      DirectoryCase{nullptr, nullptr, std::nullopt}, DirectoryCase{nullptr, "", std::nullopt}));

TEST(RecoveryDirectory, IsMadeForTheUserWhenMissing) {
    test::TempDir dir;
    const std::string state = (dir / "deep" / "state").string();
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const auto made = RecoveryDirectory();
    // The variable is removed before the assertions so a failing ASSERT cannot leave it set for
    // later tests.
    unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(made, state + "/melvo/recovery/");
    EXPECT_TRUE(std::filesystem::is_directory(*made));
    // Neither "deep" nor anything below it existed, so the whole chain was created, and others get
    // no permission bits on the result.
    EXPECT_EQ(std::filesystem::status(*made).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
}

TEST(RecoveryDirectory, NoneWhenItCannotBeMade) {
    test::TempDir dir;
    // XDG_STATE_HOME names a regular file, so no directory can be created below it.
    test::WriteTextFile(dir / "file", "x");
    const std::string state = (dir / "file").string();
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_FALSE(RecoveryDirectory());
    unsetenv("XDG_STATE_HOME");
}

TEST(RemoveFile, OnlyRegularFiles) {
    test::TempDir dir;
    test::WriteTextFile(dir / "a", "x");
    EXPECT_TRUE(RemoveFile((dir / "a").string()));
    EXPECT_FALSE(PathExists((dir / "a").string()));
    // A second removal fails because the file is gone, and a directory is refused and left in
    // place.
    EXPECT_FALSE(RemoveFile((dir / "a").string()));
    EXPECT_FALSE(RemoveFile(dir.path().string())) << "never a directory";
    EXPECT_TRUE(PathExists(dir.path().string()));
}

}  // namespace
}  // namespace melvo::platform
