#pragma once
// Run-time class records: each class that declares one (DECLARE_DYNAMIC,
// or DECLARE_DYNCREATE when it can be made from its record) has one record
// naming it and its base, so that code can ask an object's class
// (IsKindOf) and make objects of a class it only knows by record
// (RUNTIME_CLASS(CMyView)->CreateObject()).
//
//   class CMyView : public CView { DECLARE_DYNCREATE(CMyView) ... };
//   IMPLEMENT_DYNCREATE(CMyView, CView)   // in the .cpp
class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  CObject* (*m_pfnCreateObject)();              // null: the class cannot be made from its record
  const CRuntimeClass* (*m_pfnGetBaseClass)();  // null for CObject

  // A new object (the caller owns it), or null.
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  bool IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
      if (c == base) return true;
    return false;
  }
};

#define RUNTIME_CLASS(theClass) (theClass::GetThisClass())

#define DECLARE_DYNAMIC(theClass)             \
 public:                                      \
  static const CRuntimeClass* GetThisClass(); \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(theClass) \
  DECLARE_DYNAMIC(theClass)         \
  static CObject* CreateObject();

#define QM_UI_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, create)                      \
  const CRuntimeClass* theClass::GetThisClass() {                                      \
    static const CRuntimeClass record = {#theClass, create, &baseClass::GetThisClass}; \
    return &record;                                                                    \
  }                                                                                    \
  const CRuntimeClass* theClass::GetRuntimeClass() const { return GetThisClass(); }

#define IMPLEMENT_DYNAMIC(theClass, baseClass) QM_UI_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, nullptr)
#define IMPLEMENT_DYNCREATE(theClass, baseClass)             \
  CObject* theClass::CreateObject() { return new theClass; } \
  QM_UI_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, &theClass::CreateObject)

class CObject {
 public:
  virtual ~CObject() = default;
  static const CRuntimeClass* GetThisClass() {
    static const CRuntimeClass record = {"CObject", nullptr, nullptr};
    return &record;
  }
  virtual const CRuntimeClass* GetRuntimeClass() const { return GetThisClass(); }
  bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
};
