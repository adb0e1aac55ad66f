#pragma once
// Stand-in sheet frames for tests that run without the generated sheets: each name is
// registered as a w x h frame of "standin.png", so pictures set by name have a size and read
// back by name.
#include <string>
#include <vector>

namespace testsupport {

void addStandInFrames(const std::vector<std::string>& names, float w = 8, float h = 8);

}  // namespace testsupport
