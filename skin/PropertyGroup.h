#pragma once
// The declared attributes of a control, bound to the XML element the control
// was built from. The value addresses point into the control:
//   1 int32_t, 2 float, 3 double, 4 COLORREF, 6 int (0/1),
//   5, 8, 9 and 16 to 21 std::string (a name field: at most 127 bytes).
// Codes 7 and 10 to 15 are refused.
#include <memory>
#include <string>
#include <vector>

#include "skin/SkinCommon.h"

class duPropertyGroup {
 public:
  explicit duPropertyGroup(TiXmlElement* element) : m_element(element) {}
  virtual ~duPropertyGroup() = default;

  bool AddProperty(const char* name, int type, void* value);
  // Reads every declared attribute that is present and not empty.
  bool LoadProperties();
  // Writes every declared attribute back into the element.
  bool SaveProperties();

  int GetCount() const { return static_cast<int>(m_props.size()); }
  const char* GetNameAt(int index) const;
  int GetTypeAt(int index) const;
  TiXmlElement* GetElement() const { return m_element; }

  static bool IsTextType(int type) { return type == 5 || type == 8 || type == 9 || (type >= 16 && type <= 21); }

 private:
  struct Property {
    std::string name;
    int type;
    void* value;
  };
  TiXmlElement* m_element;  // not owned
  std::vector<Property> m_props;
};
