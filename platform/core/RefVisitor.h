#pragma once
// Each component lists the Refs it holds by overriding VisitRefs; copying a hierarchy uses the
// visitor to redirect Refs that point into the original, and debugging tools use it to list
// them. Visit every Ref field, every list of Refs and every value that holds Refs.
#include <array>
#include <map>
#include <vector>

#include "platform/core/Ref.h"

namespace bl {

class RefVisitor {
 public:
  virtual ~RefVisitor() = default;
  virtual void Visit(RefBase& ref) = 0;

  void operator()(RefBase& ref) { Visit(ref); }
  template <class T>
  void operator()(std::vector<T>& list) { for (T& item : list) (*this)(item); }
  template <class T, size_t N>
  void operator()(std::array<T, N>& list) { for (T& item : list) (*this)(item); }
  template <class K, class V>
  void operator()(std::map<K, V>& map) { for (auto& [key, value] : map) (*this)(value); }
  // Plain values (records, events) that hold Refs expose VisitRefs(RefVisitor&) themselves.
  template <class T>
    requires requires(T& t, RefVisitor& v) { t.VisitRefs(v); }
  void operator()(T& value) { value.VisitRefs(*this); }
};

}  // namespace bl
