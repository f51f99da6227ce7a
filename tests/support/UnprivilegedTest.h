#pragma once

// For GoogleTest executables only; the test_support library stays free of
// GoogleTest so that every test folder can link it.

#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <string>

namespace terzine::test {

// A test of what file permissions refuse (a read-only folder, an unreadable
// file) proves nothing as root, who bypasses them, and CI runs as root. So
// as root this runs the current test again in this executable as the
// unprivileged account, fails unless it passes there, and returns true: the
// caller returns at once. Otherwise it returns false and the caller's body
// runs here. The body must make its own temporary folder: it runs in "/".
//
//     if (test::RanAsUnprivilegedAccount()) return;
inline bool RanAsUnprivilegedAccount() {
    if (!PermissionsAreBypassed()) return false;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    std::string failure;
    const int status = RunThisExecutableUnprivileged({filter}, failure);
    EXPECT_EQ(status, 0) << (failure.empty() ? "it failed as the unprivileged account" : failure);
    return true;
}

} // namespace terzine::test
