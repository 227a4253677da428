#pragma once
// A look-up index over one of the model's object arrays: the first object
// whose key equals a text, without regard to ASCII case or exactly. The
// arrays are filled and emptied in place, so the index follows them: it is
// rebuilt when the array's length or the objects at its ends differ from
// those it was built from, or when the object it finds no longer has the
// key; the model resets it when it deletes the objects.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Paths.h"

template <class T>
class ObjectIndex {
 public:
  using KeyOf = std::string (*)(const T&);
  ObjectIndex(KeyOf key, bool noCase) : m_key(key), m_noCase(noCase) {}

  T* Find(const std::vector<T*>& items, const std::string& text) const {
    const std::string folded = Fold(text);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0 || !BuiltFrom(items)) Build(items);
      auto it = m_map.find(folded);
      if (it == m_map.end()) return nullptr;
      if (Fold(m_key(*it->second)) == folded) return it->second;
    }
    return nullptr;
  }

  void Reset() const {
    m_map.clear();
    m_built = false;
  }

 private:
  std::string Fold(const std::string& text) const { return m_noCase ? qm::ToLowerAscii(text) : text; }

  bool BuiltFrom(const std::vector<T*>& items) const {
    if (!m_built || items.size() != m_size) return false;
    return items.empty() || (items.front() == m_front && items.back() == m_back);
  }

  void Build(const std::vector<T*>& items) const {
    m_map.clear();
    for (T* item : items) m_map.try_emplace(Fold(m_key(*item)), item);  // the first one stays
    m_built = true;
    m_size = items.size();
    m_front = items.empty() ? nullptr : items.front();
    m_back = items.empty() ? nullptr : items.back();
  }

  KeyOf m_key;
  bool m_noCase;
  mutable std::unordered_map<std::string, T*> m_map;
  mutable bool m_built = false;
  mutable size_t m_size = 0;
  mutable const T* m_front = nullptr;
  mutable const T* m_back = nullptr;
};
