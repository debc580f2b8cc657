#pragma once
// Checks copies of components: Refs of an Instantiate copy that still point into the original
// hierarchy (a component that forgot to list a Ref in VisitRefs, or a remap fault), and settings
// a component's copy constructor leaves out.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace bl::test {

// One line per offending Ref: "<object path>/<component type> -> original". Two kinds are found:
// Refs listed by VisitRefs that were not redirected, and Ref fields held directly in a component
// (not inside a container) that VisitRefs forgot to list, found by their handle in the bytes.
std::vector<std::string> RefsIntoOriginal(const GameObject& original, const GameObject& copy);

// Settings a copy of `original` does not take over: bytes where a copy equals a new default
// instance while the original holds something else. Left out: NotCopied members, the object's
// identity, and bytes a construction does not fix (padding, heap addresses), found by building
// each instance twice over different fill patterns. One line per run of such bytes:
// "<type>: bytes <first>-<last> left at their default". Catches a field that a hand-written copy
// constructor forgot, as long as `original` holds a value other than the default in it.
std::vector<std::string> SettingsLostInCopy(const Component& original);
// The same for every component of a hierarchy, each line starting with the object's path.
std::vector<std::string> SettingsLostInCopy(const GameObject& root);

}  // namespace bl::test
