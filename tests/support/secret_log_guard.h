#pragma once
// Texts that must never reach the log. A test folder names the secrets it works with (settings'
// keys and passwords, their built-in values included) once, at start-up; every test of the
// executable then fails when any message it logs, on any path, contains one of them.
#include <string>

namespace vorne_test {

// Returns true so that a file can register at static initialisation:
//   const bool watched = vorne_test::WatchSecret("...");
bool WatchSecret(std::string secret);

}  // namespace vorne_test
