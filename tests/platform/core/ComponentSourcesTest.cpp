// Component classes copy through their defaulted copy constructors (run-time state sits in
// NotCopied members). A hand-written one lists the fields again and silently drops a setting
// added later, so the game's sources are searched for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bl::test {
namespace {

struct Source {
  std::string path;
  std::string text;
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments and the contents of string and character literals become spaces (lines are kept), so
// neither can look like code.
std::string CodeOnly(const std::string& in) {
  std::string out = in;
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < in.size()) {
    if (in.compare(i, 2, "//") == 0) {
      const size_t end = in.find('\n', i);
      blank(i, end == std::string::npos ? in.size() : end);
      i = end == std::string::npos ? in.size() : end;
    } else if (in.compare(i, 2, "/*") == 0) {
      const size_t end = in.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? in.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (in.compare(i, 2, "R\"") == 0 && !(i > 0 && IsNameChar(in[i - 1]))) {
      const size_t open = in.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + in.substr(i + 2, open - i - 2) + "\"";
      const size_t end = in.find(close, open);
      const size_t stop = end == std::string::npos ? in.size() : end + close.size();
      blank(i + 2, stop - 1);
      i = stop;
    } else if (in[i] == '"' || (in[i] == '\'' && !(i > 0 && IsNameChar(in[i - 1])))) {  // not 1'000
      const char quote = in[i];
      size_t k = i + 1;
      while (k < in.size() && in[k] != quote && in[k] != '\n') k += in[k] == '\\' ? 2 : 1;
      blank(i + 1, k);
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Component and every class deriving from it, directly or through others, by name.
std::set<std::string> ComponentClasses(const std::vector<Source>& sources) {
  static const std::regex kClass(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)");
  static const std::regex kTemplateArgs(R"(<[^<>]*>)");
  static const std::regex kLastName(R"((\w+)\s*$)");
  std::multimap<std::string, std::string> derived;  // base -> class
  for (const Source& s : sources)
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), kClass), end; it != end; ++it) {
      std::string bases = (*it)[2];
      for (std::string prev; prev != bases;) prev = bases, bases = std::regex_replace(bases, kTemplateArgs, "");
      std::stringstream list(bases);
      for (std::string base; std::getline(list, base, ',');)
        if (std::smatch m; std::regex_search(base, m, kLastName)) derived.emplace(m[1], (*it)[1]);
    }
  std::set<std::string> found{"Component"};
  std::vector<std::string> todo{"Component"};
  while (!todo.empty()) {
    const std::string base = todo.back();
    todo.pop_back();
    for (auto [it, end] = derived.equal_range(base); it != end; ++it)
      if (found.insert(it->second).second) todo.push_back(it->second);
  }
  return found;
}

// "<path>:<line>: <class>" for each copy constructor or copy assignment of a component class
// that is written out rather than defaulted or deleted. `allowed` names classes let through.
std::vector<std::string> HandWrittenCopies(const std::vector<Source>& raw, const std::set<std::string>& allowed) {
  std::vector<Source> sources;
  for (const Source& s : raw) sources.push_back({s.path, CodeOnly(s.text)});
  const std::set<std::string> components = ComponentClasses(sources);
  static const std::regex kCopyConstructor(
      R"(\b(\w+)\s*\(\s*(?:const\s+(?:\w+\s*::\s*)*\1|(?:\w+\s*::\s*)*\1\s+const)\s*&\s*\w*\s*\))");
  static const std::regex kCopyAssignment(
      R"(\boperator\s*=\s*\(\s*(?:const\s+(?:\w+\s*::\s*)*(\w+)|(?:\w+\s*::\s*)*(\w+)\s+const)\s*&\s*\w*\s*\))");
  static const std::regex kDefaulted(R"(^\s*(?:noexcept\s*)?=\s*(?:default|delete)\b)");
  std::vector<std::string> found;
  for (const Source& s : sources)
    for (const std::regex* pattern : {&kCopyConstructor, &kCopyAssignment})
      for (std::sregex_iterator it(s.text.begin(), s.text.end(), *pattern), end; it != end; ++it) {
        const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (!components.count(name) || allowed.count(name)) continue;
        const auto after = s.text.begin() + (it->position() + it->length());
        if (std::regex_search(after, s.text.end(), kDefaulted, std::regex_constants::match_continuous)) continue;
        const auto line = 1 + std::count(s.text.begin(), s.text.begin() + it->position(), '\n');
        found.push_back(s.path + ":" + std::to_string(line) + ": " + name);
      }
  return found;
}

TEST(ComponentSourcesTest, FinderFlagsWrittenOutCopiesOfComponentClassesOnly) {
  const std::vector<Source> sources = {
      {"a.h", R"src(
class Component : public Object {};
class Turret : public bl::Behaviour {  // Turret(const Turret&) in a comment is not code
 public:
  Turret() = default;
  Turret(const Turret& other) : Behaviour(other), range(other.range) {}
  Turret& operator=(const Turret&) = delete;
  float range = 5;
  float reload = 1;  // added later
};
class Behaviour : public Component {
 public:
  Behaviour(const Behaviour&) = default;
};
struct Record {
  Record(const Record& other);  // not a component
};
class Beam final : public Turret, public Listener<Beam, int> {
  Beam& operator=(Beam const& other);
};
const char* kDoc = "Beam(const Beam& b)";
)src"},
      {"a.cpp", R"(
Beam::Beam(const Beam& other) : Turret(other) {}
Record::Record(const Record& other) {}
)"}};
  EXPECT_EQ(HandWrittenCopies(sources, {}),
            (std::vector<std::string>{"a.h:6: Turret", "a.h:19: Beam", "a.cpp:2: Beam"}));
  EXPECT_EQ(HandWrittenCopies(sources, {"Turret", "Beam"}), std::vector<std::string>{});
}

TEST(ComponentSourcesTest, NoComponentClassOfTheGameWritesItsOwnCopy) {
  // This file lies at tests/platform/core/ under the project's root.
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "..";
  std::vector<Source> sources;
  for (const char* dir : {"platform", "game", "content"}) {
    ASSERT_TRUE(std::filesystem::is_directory(root / dir)) << (root / dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      sources.push_back({std::filesystem::relative(entry.path(), root).string(), text.str()});
    }
  }
  ASSERT_GT(sources.size(), 50u);
  ASSERT_GT(ComponentClasses(sources).size(), 40u);  // the class graph was read
  // Transform's copy constructor keeps the local placement only: the parent and child links are
  // made by whoever copies the tree.
  EXPECT_EQ(HandWrittenCopies(sources, {"Transform"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace bl::test
