#pragma once
// Reading the platform's settings from the environment.
#include <cstdlib>
#include <string>

namespace mm::detail {

/// The value of an environment variable, or "" when unset or empty.
inline std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace mm::detail
