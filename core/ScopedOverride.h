#pragma once
// Replaces a program-wide object for the life of a scope: the running
// program's owner installs its objects into their slots at start-up, and a
// test that needs its own puts it in with one of these, which gives the
// slot its old value back when it ends.
namespace qm {

template <class T>
class ScopedOverride {
 public:
  ScopedOverride(T*& slot, T* value) : m_slot(slot), m_old(slot) { m_slot = value; }
  ~ScopedOverride() { m_slot = m_old; }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T*& m_slot;
  T* m_old;
};

}  // namespace qm
