/*
 * Ties named, typed values held elsewhere to the attributes of one XML element. Registration
 * records a raw pointer per value; loading parses attribute text into those values, and saving
 * formats them back into the element in memory. Values must therefore be registered before loading
 * and stay alive while either pass can run. Both passes cast by type code alone, so the code must
 * match the variable's real type.
 */
#include "skin/PropertyGroup.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

// Accepts types 1 to 6, 8, 9 and 16 to 21: 9 passes, 12 is refused. Names are not checked for
// duplicates.
bool duPropertyGroup::AddProperty(const char* name, int type, void* value) {
  if (!name || !value) return false;
  if (type < 1 || type > 21 || type == 7 || (type >= 10 && type <= 15)) return false;
  m_props.push_back(Property{name, type, value});
  return true;
}

// The pointer refers to the stored string, so a later AddProperty may invalidate it.
const char* duPropertyGroup::GetNameAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_props[static_cast<std::size_t>(index)].name.c_str();
}

// A bad index gives 0, which AddProperty refuses as a type.
int duPropertyGroup::GetTypeAt(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_props[static_cast<std::size_t>(index)].type;
}

bool duPropertyGroup::LoadProperties() {
  if (!m_element) return false;
  for (const Property& p : m_props) {
    const char* text = m_element->Attribute(p.name.c_str());
    // A missing or empty attribute keeps the value's current content, so defaults set beforehand
    // survive.
    if (!text || !*text) continue;
    switch (p.type) {
      case DU_PROPERTY_LONG:
        *static_cast<std::int32_t*>(p.value) = du::ParseInt(text);
        break;
      case DU_PROPERTY_FLOAT:
        *static_cast<float*>(p.value) = static_cast<float>(du::ParseReal(text));
        break;
      case DU_PROPERTY_DOUBLE:
        *static_cast<double*>(p.value) = du::ParseReal(text);
        break;
      case DU_PROPERTY_COLOR:
        *static_cast<COLORREF*>(p.value) = du::ParseColor(text);
        break;
      case DU_PROPERTY_BOOL:
        // The match is exact: "True" or "1" leaves the value unchanged.
        if (std::strcmp(text, "true") == 0)
          *static_cast<int*>(p.value) = 1;
        else if (std::strcmp(text, "false") == 0)
          *static_cast<int*>(p.value) = 0;
        break;
      default:
        if (IsTextType(p.type)) *static_cast<std::string*>(p.value) = du::CutText(text);
        break;
    }
  }
  return true;
}

bool duPropertyGroup::SaveProperties() {
  if (!m_element) return false;
  for (const Property& p : m_props) {
    const char* name = p.name.c_str();
    switch (p.type) {
      case DU_PROPERTY_LONG: {
        // Zero is left as the element had it: a missing attribute reads as 0.
        std::int32_t v = *static_cast<std::int32_t*>(p.value);
        if (v != 0) m_element->SetAttribute(name, static_cast<int>(v));
        break;
      }
      case DU_PROPERTY_FLOAT:
        m_element->SetAttribute(name, du::FormatReal(*static_cast<float*>(p.value)).c_str());
        break;
      case DU_PROPERTY_DOUBLE:
        m_element->SetAttribute(name, du::FormatReal(*static_cast<double*>(p.value)).c_str());
        break;
      case DU_PROPERTY_COLOR:
        m_element->SetAttribute(name, du::FormatColor(*static_cast<COLORREF*>(p.value)).c_str());
        break;
      case DU_PROPERTY_BOOL:
        // Any nonzero value is written as "true", so 5 loads back as 1.
        m_element->SetAttribute(name, *static_cast<int*>(p.value) ? "true" : "false");
        break;
      default:
        if (IsTextType(p.type)) m_element->SetAttribute(name, static_cast<std::string*>(p.value)->c_str());
        break;
    }
  }
  return true;
}
