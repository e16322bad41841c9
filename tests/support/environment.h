// Environment variables set and removed from a test in the same way on POSIX systems and on
// Windows. There _putenv_s changes both the C runtime's copy (getenv) and the process's own
// (GetEnvironmentVariable, which SDL and started programs read); an empty value removes one.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

// The variable's value, or nothing when it is not set.
inline std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Sets the variable; with keep, a value already there stays.
inline void SetEnvironment(const char* name, const std::string& value, bool keep = false) {
  if (keep && std::getenv(name) != nullptr) return;
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

// Back to a value read before with GetEnvironment.
inline void RestoreEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    SetEnvironment(name, *value);
  } else {
    UnsetEnvironment(name);
  }
}

}  // namespace TestSupport
