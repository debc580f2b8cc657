#include "tests/support/CopyCheck.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>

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

}  // namespace bl::test
