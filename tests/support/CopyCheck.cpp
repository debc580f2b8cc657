#include "tests/support/CopyCheck.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/NotCopied.h"

namespace bl::test {

namespace {
void CollectSerials(const GameObject& o, std::unordered_map<uint64_t, uint32_t>& out) {
  out.emplace(o.Handle().serial, o.Handle().slot);
  for (const auto& c : o.components()) out.emplace(c->Handle().serial, c->Handle().slot);
  for (const Transform* child : o.transform().children()) CollectSerials(child->gameObject(), out);
}

class Collect final : public RefVisitor {
 public:
  std::vector<RefBase>* out;
  void Visit(RefBase& ref) override { out->push_back(ref); }
};

void CollectRefs(const GameObject& o, const std::string& path, std::vector<std::pair<std::string, RefBase>>& out) {
  const std::string here = path.empty() ? o.name() : path + "/" + o.name();
  for (const auto& c : o.components()) {
    std::vector<RefBase> refs;
    Collect v;
    v.out = &refs;
    c->VisitRefs(v);
    for (const RefBase& r : refs) out.emplace_back(here + "/" + c->TypeName(), r);
  }
  for (const Transform* child : o.transform().children()) CollectRefs(child->gameObject(), here, out);
}
}  // namespace

// Ref fields stored in the component itself whose whole handle (slot and serial) names an object
// of the original. Matching the slot too keeps stray bytes (the unused tail of a short string's
// buffer, left from earlier heap contents) from passing for a Ref.
void ScanBytes(const GameObject& o, const std::string& path, const std::unordered_map<uint64_t, uint32_t>& originals,
               std::vector<std::string>& bad) {
  const std::string here = path.empty() ? o.name() : path + "/" + o.name();
  constexpr size_t kSerialAt = offsetof(ObjectHandle, serial);
  for (const auto& c : o.components()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.get());
    for (size_t offset = 0; offset + sizeof(ObjectHandle) <= c->ObjectSize(); offset += alignof(ObjectHandle)) {
      uint64_t word;
      uint32_t slot;
      std::memcpy(&word, bytes + offset + kSerialAt, sizeof word);
      std::memcpy(&slot, bytes + offset, sizeof slot);
      const auto found = originals.find(word);
      if (found != originals.end() && found->second == slot)
        bad.push_back(here + "/" + c->TypeName() + " -> original (a Ref at byte " + std::to_string(offset) +
                      " that VisitRefs does not list)");
    }
  }
  for (const Transform* child : o.transform().children()) ScanBytes(child->gameObject(), here, originals, bad);
}

std::vector<std::string> RefsIntoOriginal(const GameObject& original, const GameObject& copy) {
  std::unordered_map<uint64_t, uint32_t> originals;
  CollectSerials(original, originals);
  std::vector<std::pair<std::string, RefBase>> refs;
  CollectRefs(copy, "", refs);
  std::vector<std::string> bad;
  for (const auto& [where, ref] : refs)
    if (ref.handle.slot != 0 && originals.count(ref.handle.serial)) bad.push_back(where + " -> original");
  if (bad.empty()) ScanBytes(copy, "", originals, bad);
  return bad;
}

namespace {
constexpr std::align_val_t kAlign{64};

// Where the copy constructors of NotCopied members ran while `this` was in scope.
class NotCopiedSpy {
 public:
  NotCopiedSpy() { notcopied_detail::copySpy = {&Record, this}; }
  ~NotCopiedSpy() { notcopied_detail::copySpy = {}; }
  NotCopiedSpy(const NotCopiedSpy&) = delete;
  NotCopiedSpy& operator=(const NotCopiedSpy&) = delete;
  std::vector<std::pair<const unsigned char*, size_t>> seen;

 private:
  static void Record(const void* at, size_t size, void* self) {
    static_cast<NotCopiedSpy*>(self)->seen.emplace_back(static_cast<const unsigned char*>(at), size);
  }
};

// One instance built in storage pre-filled with `fill`, kept until the end of the check.
class Built {
 public:
  Built(const Component& from, bool copy, unsigned char fill, std::vector<bool>* notCopied)
      : size_(from.ObjectSize()), storage_(static_cast<unsigned char*>(::operator new(size_, kAlign))) {
    std::memset(storage_, fill, size_);
    NotCopiedSpy spy;
    object_ = from.ConstructAt(storage_, copy);
    if (notCopied)
      for (const auto& [at, n] : spy.seen)
        for (size_t i = 0; i < n; ++i)
          if (at + i >= storage_ && at + i < storage_ + size_)
            (*notCopied)[static_cast<size_t>(at + i - storage_)] = true;
  }
  ~Built() {
    if (object_) object_->~Component();
    ::operator delete(storage_, kAlign);
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  bool ok() const { return object_ != nullptr; }
  unsigned char operator[](size_t i) const { return storage_[i]; }

 private:
  size_t size_;
  unsigned char* storage_;
  Component* object_ = nullptr;
};

// Bytes two builds of one instance disagree on are not fixed by the construction. Where they
// differ by the fill pattern alone nothing was written there (padding); any other difference is
// an address (a heap block, a pointer into the object itself), and the whole word holding it is
// left out, since its high bytes may agree by chance.
void SkipUnsettled(const Built& filled0, const Built& filled1, std::vector<bool>& skip) {
  for (size_t i = 0; i < skip.size(); ++i) {
    if (filled0[i] == filled1[i]) continue;
    if (filled0[i] == 0x00 && filled1[i] == 0xFF) {
      skip[i] = true;
      continue;
    }
    const size_t word = i / sizeof(void*) * sizeof(void*);
    for (size_t j = word; j < word + sizeof(void*) && j < skip.size(); ++j) skip[j] = true;
  }
}

void LostInTree(const GameObject& o, const std::string& path, std::vector<std::string>& out) {
  const std::string here = path.empty() ? o.name() : path + "/" + o.name();
  for (const auto& c : o.components())
    for (const std::string& line : SettingsLostInCopy(*c)) out.push_back(here + "/" + line);
  for (const Transform* child : o.transform().children()) LostInTree(child->gameObject(), here, out);
}
}  // namespace

std::vector<std::string> SettingsLostInCopy(const Component& original) {
  // Transform's own copy constructor drops its parent and child links on purpose: whoever copies
  // the tree links them.
  if (dynamic_cast<const Transform*>(&original)) return {};
  const size_t size = original.ObjectSize();
  std::vector<bool> skip(size, false);
  const Built copy0(original, true, 0x00, &skip), copy1(original, true, 0xFF, nullptr);
  const Built fresh0(original, false, 0x00, nullptr), fresh1(original, false, 0xFF, nullptr);
  if (!fresh0.ok()) return {std::string(original.TypeName()) + ": no default constructor to compare with"};
  SkipUnsettled(copy0, copy1, skip);
  SkipUnsettled(fresh0, fresh1, skip);

  const auto* bytes = static_cast<const unsigned char*>(dynamic_cast<const void*>(&original));
  const auto* object = reinterpret_cast<const unsigned char*>(static_cast<const Object*>(&original));
  for (size_t i = static_cast<size_t>(object - bytes); i < static_cast<size_t>(object - bytes) + sizeof(Object); ++i)
    skip[i] = true;  // the identity: every instance has its own

  // Runs of dropped bytes less than a word apart are one field (a pointer's high bytes agree).
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < size; ++i) {
    if (skip[i] || copy0[i] != fresh0[i] || bytes[i] == fresh0[i]) continue;
    if (!runs.empty() && i - runs.back().second <= sizeof(void*)) runs.back().second = i;
    else runs.emplace_back(i, i);
  }
  std::vector<std::string> lost;
  for (const auto& [first, last] : runs)
    lost.push_back(std::string(original.TypeName()) + ": bytes " + std::to_string(first) + "-" +
                   std::to_string(last) + " left at their default");
  return lost;
}

std::vector<std::string> SettingsLostInCopy(const GameObject& root) {
  std::vector<std::string> out;
  LostInTree(root, "", out);
  return out;
}

}  // namespace bl::test
