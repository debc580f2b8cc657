#pragma once
// Checks a copy made with Instantiate for Refs that still point into the original hierarchy
// (each would be a component that forgot to list a Ref in VisitRefs, or a remap fault).
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace bl::test {

// One line per offending Ref: "<object path>/<component type> -> original". Two kinds are found:
// Refs listed by VisitRefs that were not redirected, and Ref fields held directly in a component
// (not inside a container) that VisitRefs forgot to list, found by their handle in the bytes.
std::vector<std::string> RefsIntoOriginal(const GameObject& original, const GameObject& copy);

}  // namespace bl::test
