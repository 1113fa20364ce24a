#pragma once
// For tests that need a real server or the built-in synth (a JACK server, a SoundFont): where
// it is missing they skip with the reason, except where CI=true is set. CI installs everything
// they need, so there a missing server or synth means the machine is broken (for example a
// package that replaced jackd2) and the test fails with the reason instead of going quiet.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace zelmora_test {

/// True where the environment variable CI is "true" (as CI services and .ci/run set it).
inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

} // namespace zelmora_test

/// Skips the current test with message, or fails it with message where CI=true is set. Use it
/// where GTEST_SKIP would return: in a test body or SetUp.
#define SKIP_OR_FAIL_IN_CI(message)                                                                        \
    do {                                                                                                   \
        if (::zelmora_test::InCi()) {                                                                      \
            GTEST_FAIL() << "CI=true, so this test does not skip: " << message;                           \
        } else {                                                                                           \
            GTEST_SKIP() << message;                                                                       \
        }                                                                                                  \
    } while (0)
