// Component classes copy through their defaulted copy constructors (run-time state sits in
// NotCopied members). A hand-written one lists the fields again and silently drops a setting
// added later, so the game's sources are searched for them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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
      std::string close = in.substr(i + 2, open - i - 2);  // the delimiter
      close.insert(close.begin(), ')');
      close.push_back('"');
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

struct Token {
  std::string text;
  int line;
};

// Names, "::" and single punctuation characters; numbers and blanks are dropped.
std::vector<Token> Tokens(const std::string& code) {
  std::vector<Token> out;
  int line = 1;
  for (size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (IsNameChar(c)) {
      size_t k = i;
      while (k < code.size() && IsNameChar(code[k])) ++k;
      if (!std::isdigit(static_cast<unsigned char>(c))) out.push_back({code.substr(i, k - i), line});
      i = k;
    } else if (code.compare(i, 2, "::") == 0) {
      out.push_back({"::", line});
      i += 2;
    } else {
      out.push_back({std::string(1, c), line});
      ++i;
    }
  }
  return out;
}

std::vector<std::vector<Token>> TokensOf(const std::vector<Source>& sources) {
  std::vector<std::vector<Token>> files;
  for (const Source& s : sources) files.push_back(Tokens(CodeOnly(s.text)));
  return files;
}

bool Is(const std::vector<Token>& t, size_t i, const char* text) { return i < t.size() && t[i].text == text; }

// Component and every class deriving from it, directly or through others, by name.
std::set<std::string> ComponentClasses(const std::vector<std::vector<Token>>& files) {
  std::multimap<std::string, std::string> derived;  // base -> class
  for (const std::vector<Token>& t : files)
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (!Is(t, i, "class") && !Is(t, i, "struct")) continue;
      const std::string name = t[i + 1].text;
      size_t k = i + 2;
      if (Is(t, k, "final")) ++k;
      if (!Is(t, k, ":")) continue;
      // Each base's name is its last name outside template arguments.
      std::string last;
      int depth = 0;
      for (++k; k < t.size() && !Is(t, k, "{") && !Is(t, k, ";"); ++k) {
        if (Is(t, k, "<")) ++depth;
        else if (Is(t, k, ">")) --depth;
        else if (depth == 0 && Is(t, k, ",")) derived.emplace(last, name);
        else if (depth == 0 && IsNameChar(t[k].text[0])) last = t[k].text;
      }
      if (Is(t, k, "{")) derived.emplace(last, name);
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

// At `i`, the parameter list of a copy: "(const T&)" or "(T const&)", a name and qualifiers
// allowed. Returns T and moves `i` past the ")", or returns "".
std::string CopyParameter(const std::vector<Token>& t, size_t& i) {
  size_t k = i;
  if (!Is(t, k++, "(")) return "";
  const bool constFirst = Is(t, k, "const");
  if (constFirst) ++k;
  std::string type;
  while (k < t.size() && IsNameChar(t[k].text[0]) && t[k].text != "const") {
    type = t[k++].text;
    if (!Is(t, k, "::")) break;
    ++k;
  }
  if (type.empty()) return "";
  if (!constFirst && !Is(t, k++, "const")) return "";
  if (!Is(t, k++, "&")) return "";
  if (k < t.size() && IsNameChar(t[k].text[0])) ++k;
  if (!Is(t, k++, ")")) return "";
  i = k;
  return type;
}

// "<path>:<line>: <class>" for each copy constructor or copy assignment of a component class
// that is written out rather than defaulted or deleted. `allowed` names classes let through.
std::vector<std::string> HandWrittenCopies(const std::vector<Source>& sources, const std::set<std::string>& allowed) {
  const std::vector<std::vector<Token>> files = TokensOf(sources);
  const std::set<std::string> components = ComponentClasses(files);
  std::vector<std::string> found;
  for (size_t f = 0; f < files.size(); ++f) {
    const std::vector<Token>& t = files[f];
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      std::string owner;
      size_t k = i + 1;
      if (Is(t, i, "operator") && Is(t, i + 1, "=")) {
        k = i + 2;
        owner = CopyParameter(t, k);
      } else if (IsNameChar(t[i].text[0]) && CopyParameter(t, k) == t[i].text) {
        owner = t[i].text;
      }
      if (owner.empty() || !components.count(owner) || allowed.count(owner)) continue;
      if (Is(t, k, "noexcept")) ++k;
      if (Is(t, k, "=") && (Is(t, k + 1, "default") || Is(t, k + 1, "delete"))) continue;
      found.push_back(sources[f].path + ":" + std::to_string(t[i].line) + ": " + owner);
    }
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
  // The build names the source tree: __FILE__ may be relative (a compiler cache rewrites paths).
  const std::filesystem::path root = BL_SOURCE_ROOT;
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
  ASSERT_GT(ComponentClasses(TokensOf(sources)).size(), 40u);  // the class graph was read
  // Transform's copy constructor keeps the local placement only: the parent and child links are
  // made by whoever copies the tree.
  EXPECT_EQ(HandWrittenCopies(sources, {"Transform"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace bl::test
