// Scenario programs kept to their own directory: run as root, each runs in a
// mount namespace of its own in which every file system but its directory
// (and what is mounted below it) is read-only, so that a typed path cannot
// change anything outside the test's directory. Where no namespace can be
// made (not root), programs run as they are.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pc::testsupport {

// Whether runs are confined here.
bool confinement_available();

// argv, to run in workdir, wrapped so that it runs confined there.
std::vector<std::string> confined(const std::vector<std::string>& argv, const std::filesystem::path& workdir);

}  // namespace pc::testsupport
