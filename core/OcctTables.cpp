#include "core/OcctTables.h"

bool MaterialFromIndex(int index, Graphic3d_NameOfMaterial& out) {
  static const Graphic3d_NameOfMaterial kTable[21] = {
      Graphic3d_NameOfMaterial_Brass,            // 0
      Graphic3d_NameOfMaterial_Bronze,           // 1
      Graphic3d_NameOfMaterial_Copper,           // 2
      Graphic3d_NameOfMaterial_Gold,             // 3
      Graphic3d_NameOfMaterial_Pewter,           // 4
      Graphic3d_NameOfMaterial_Plastered,        // 5
      Graphic3d_NameOfMaterial_Plastified,       // 6
      Graphic3d_NameOfMaterial_Silver,           // 7
      Graphic3d_NameOfMaterial_Steel,            // 8
      Graphic3d_NameOfMaterial_Stone,            // 9
      Graphic3d_NameOfMaterial_ShinyPlastified,  // 10
      Graphic3d_NameOfMaterial_Satin,            // 11
      Graphic3d_NameOfMaterial_Metalized,        // 12
      Graphic3d_NameOfMaterial_Ionized,          // 13 (neon GNC)
      Graphic3d_NameOfMaterial_Chrome,           // 14
      Graphic3d_NameOfMaterial_Aluminum,         // 15
      Graphic3d_NameOfMaterial_Obsidian,         // 16
      Graphic3d_NameOfMaterial_Neon,             // 17 (neon PHC)
      Graphic3d_NameOfMaterial_Jade,             // 18
      Graphic3d_NameOfMaterial_DEFAULT,          // 19
      Graphic3d_NameOfMaterial_DEFAULT,          // 20 (user defined: the default)
  };
  if (index < 0 || index > 20) return false;
  out = kTable[index];
  return true;
}

Quantity_Color ColorFromRef(COLORREF color) {
  return Quantity_Color(GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0,
                        Quantity_TOC_sRGB);
}
