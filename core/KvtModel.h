#pragma once
// The classes of one loaded model: hand tools and their shapes, the library
// of part shapes and reference shapes, the parts and components of the
// assembly, the steps of procedures and the stored cameras. The package
// readers create them; AssemblyModel owns them in arrays and deletes them
// together. Pointers between them never own.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <string>
#include <vector>

#include "core/PathFrames.h"
#include "platform/Color.h"

namespace KVT {

class AssemblyObject;
class Component;
class LibraryPart;
class LibraryRef;
class ModelPart;
class ToolModel;
class ToolObject;
class ViewState;

// One tool use of an object: the tool and its work position (from 1).
struct UseTool {
  ToolObject* tool = nullptr;
  int workPosition = 1;
};

// ---------------------------------------------------------------- tools

// The shape of a hand tool and the positions in which it works.
class ToolModel {
 public:
  ToolModel(const TopoDS_Shape& shape, std::string id, std::string file, COLORREF color, int material);
  virtual ~ToolModel() = default;

  COLORREF m_color = 0;
  int m_material = 0;  // applied only from 0 to 20
  std::string m_file;  // STEP file path
  std::string m_id;    // also the key in the shape index
  std::vector<gp_Trsf> m_workPositions;
  TopoDS_Shape m_shape;  // empty until loaded
  int m_workPosNum = 0;  // WORKPOSNUM
};

// A hand tool the user can hold.
class ToolObject {
 public:
  ToolObject(std::string id, std::string name, std::string tip, ToolModel* model);
  virtual ~ToolObject() = default;

  enum { kWrench = 0, kAllenKey = 1, kHammer = 2 };
  virtual int GetType() const = 0;
  virtual const char* GetClassName() const = 0;

  std::string m_id;
  std::string m_name;
  std::string m_tip;
  ToolModel* m_toolModel = nullptr;
  gp_Trsf m_placement;  // composed from the TRANSFORM keys
  Handle(AIS_Shape) m_shape;
};

class ToolWrench : public ToolObject {
 public:
  using ToolObject::ToolObject;
  int GetType() const override { return kWrench; }
  const char* GetClassName() const override { return "ToolWrench"; }
};

class ToolAllenKey : public ToolObject {
 public:
  using ToolObject::ToolObject;
  int GetType() const override { return kAllenKey; }
  const char* GetClassName() const override { return "ToolAllenKey"; }
};

class ToolHammer : public ToolObject {
 public:
  using ToolObject::ToolObject;
  int GetType() const override { return kHammer; }
  const char* GetClassName() const override { return "ToolHammer"; }

  double m_length = 200.0;
};

// The motion of a held tool at a frame: the tool's placement after the work
// position, then the hammer's swing or the wrench's turn of that frame.
gp_Trsf ToolFrameTransform(const UseTool& use, int frame, int frameCount);

// ---------------------------------------------------------------- library

// One part shape of the library.
class LibraryPart {
 public:
  LibraryPart(std::string id, std::string name, std::string file, std::string tip, const TopoDS_Shape& shape,
              COLORREF color, int material);
  virtual ~LibraryPart() = default;

  COLORREF m_color = 0;
  int m_material = 0;
  std::string m_file;    // STEP file path
  TopoDS_Shape m_shape;  // empty until loaded, then kept
  std::string m_id;      // also the key in the shape index
  std::string m_name;
  std::string m_tip;
  gp_Trsf m_toolTransform;  // composed from the TOOLTRANS keys
};

// One reference shape: marks where an object goes.
class LibraryRef {
 public:
  LibraryRef(const TopoDS_Shape& shape, std::string id, std::string file);
  virtual ~LibraryRef() = default;

  std::string m_id;
  std::string m_file;
  TopoDS_Shape m_shape;
};

// ---------------------------------------------------------------- cameras

struct Vertex3f {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One stored camera. NAME is the key by which model and step files name it
// (VIEWID); ID is a second label.
class ViewState {
 public:
  Vertex3f m_viewReferencePoint;
  Vertex3f m_viewPlaneNormal;  // unit length
  double m_twist = 0.0;
  double m_umin = 0.0, m_vmin = 0.0, m_umax = 0.0, m_vmax = 0.0;
  double m_eye[3] = {0.0, 0.0, 0.0};
  std::string m_id;
  std::string m_name;

  // The 14 numbers in their stored order: reference point, plane normal,
  // twist, umin, vmin, umax, vmax, eye point.
  std::array<double, 14> GetNumbers() const;
  // Sets the 14 numbers; the first six are held in single precision.
  void SetNumbers(const std::array<double, 14>& numbers);
};

// ---------------------------------------------------------------- assembly

// One part or component of the model.
class AssemblyObject {
 public:
  AssemblyObject(std::string id, std::string name, std::string tip, LibraryRef* refSource);
  virtual ~AssemblyObject() = default;
  AssemblyObject(const AssemblyObject&) = delete;
  AssemblyObject& operator=(const AssemblyObject&) = delete;

  enum { kPart = 0, kComponent = 1 };
  virtual int GetType() const = 0;
  virtual const char* GetClassName() const = 0;
  bool IsPart() const { return GetType() == kPart; }
  bool IsComponent() const { return GetType() == kComponent; }

  // Tool uses. FindUseTool makes the first use of that tool id (any letter
  // case) current and returns 1; 0 and no current use when none matches.
  int FindUseTool(const std::string& toolId);
  // The current use, null when the index lies outside the uses.
  const UseTool* CurrentToolUse() const;
  // 0 when no use is current; else 1 and the tool's shape.
  int GetCurrentToolShape(Handle(AIS_Shape) & out) const;
  // 0 when no use is current; else 1, the tool's shape and its motion at
  // that frame (ToolFrameTransform).
  int GetToolPlacement(Handle(AIS_Shape) & out, gp_Trsf& transform, int frame, int frameCount) const;

  // Paths. The rotations take the angle in degrees; a direction without
  // length adds nothing, warns and gives false.
  void AddPathTranslation(const gp_Vec& translation);
  bool AddPathRotation(const gp_Pnt& point, const gp_Vec& direction, double angleDegrees);
  bool AddPathRotation(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation, double angleDegrees);
  // Merges into the last atom where it can (see MergeTranslation).
  void AddExplodeTranslation(const gp_Vec& translation);
  bool AddExplodeRotation(const gp_Pnt& point, const gp_Vec& direction, double angleDegrees);
  bool AddExplodeRotation(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation, double angleDegrees);
  void BuildExplodeFrames();
  gp_Trsf ExplodeFrameAt(double a, double b) const;
  // Drops the exploded-view atoms and frames.
  void ClearExplodePath() { m_explodePath.Clear(); }

  std::string m_id;    // compared without regard to case
  std::string m_name;  // display name, key of its part-list row
  std::string m_tip;   // hover tip, "$" marks line breaks
  std::vector<AssemblyObject*> m_dependencies;
  LibraryRef* m_refSource = nullptr;
  ViewState* m_viewState = nullptr;  // set by the model reader
  gp_Trsf m_targetPlacement;         // where the reference shape is shown (REFTRANS)
  Handle(AIS_Shape) m_refShape;      // shown while a candidate
  int ASSEMBLED = 0;
  int CandidateFlag = 0;
  int m_translucent = 0;
  ObjectPath m_explodePath;   // VIEWEXPLODE
  ObjectPath m_assemblyPath;  // MODELEXPLOSE
  AssemblyObject* m_nextMate = nullptr;
  Component* m_owner = nullptr;
  std::vector<UseTool> m_toolUses;
  int m_currentToolUse = 0;  // outside the uses (-1): none current
};

// A part placed in the assembly.
class ModelPart : public AssemblyObject {
 public:
  ModelPart(std::string id, std::string name, std::string tip, LibraryRef* refSource, COLORREF color, int material,
            LibraryPart* libraryPart);

  int GetType() const override { return kPart; }
  const char* GetClassName() const override { return "ModelPart"; }

  COLORREF m_color = 0;
  int m_material = 0;  // Open CASCADE material index, applied only from 0 to 20
  int SHOW = 0;        // shown in the manual mode
  int ANIMSHOW = 0;    // shown during procedure playback
  LibraryPart* m_libraryPart = nullptr;
  Handle(AIS_Shape) m_shape;
  gp_Trsf m_placement;  // MODELTRANS
};

// A component: parts and sub-components built first, then placed as one.
// The walks visit each component once, so a component tree that loops back
// on itself still ends.
class Component : public AssemblyObject {
 public:
  Component(std::string id, std::string name, std::string tip, LibraryRef* refSource,
            std::vector<ModelPart*> parts = {});

  int GetType() const override { return kComponent; }
  const char* GetClassName() const override { return "Component"; }

  void SetMembers(LibraryRef* refSource, std::vector<ModelPart*> parts, std::vector<Component*> subComponents);
  // Appends its parts, then those of each sub-component, recursively.
  void CollectParts(std::vector<ModelPart*>& out) const;
  // For each sub-component its sub-components (recursively), then its own
  // direct sub-components.
  void CollectComponents(std::vector<Component*>& out) const;
  // Each sub-component (its own tree first) ASSEMBLED, each part ASSEMBLED
  // (candidate flag cleared) and appended, then this one DONE; its own
  // ASSEMBLED stays.
  void MarkAllAssembled(std::vector<ModelPart*>& out);
  // The same walk clearing ASSEMBLED and DONE.
  void MarkAllUnassembled(std::vector<ModelPart*>& out);
  // False without members; else every part and sub-component ASSEMBLED.
  bool IsComplete() const;
  // One of its parts or sub-components, at any depth.
  bool Contains(const AssemblyObject* object) const;
  // Resets the displayed location of every part shape of the tree and
  // recomputes its selection.
  void ResetLocations(const Handle(AIS_InteractiveContext) & context);

  std::vector<ModelPart*> m_parts;
  int DONE = 0;
  std::vector<Component*> m_subComponents;
};

// Every object of b is in a and every object of a is in b.
bool SameObjectSet(const std::vector<AssemblyObject*>& a, const std::vector<AssemblyObject*>& b);

// The members of the mate ring of an object, starting with it, following
// the next-mate links until the ring closes, a link is null or a member
// comes round again. An object without a mate gives itself alone.
std::vector<AssemblyObject*> MateRingOf(AssemblyObject* object);
// Links the members into a ring: each one's mate is the next, the last
// one's the first.
void LinkMateRing(const std::vector<AssemblyObject*>& members);

// ---------------------------------------------------------------- steps

// One step of a procedure.
class AssemblyStep {
 public:
  AssemblyStep(std::vector<AssemblyObject*> show, std::vector<AssemblyObject*> hide, std::vector<AssemblyObject*> parts,
               int frameNum, std::string name, std::string tip, std::string disassemblyTip);
  virtual ~AssemblyStep() = default;

  std::vector<AssemblyObject*> m_show;   // shown at the start of the step
  std::vector<AssemblyObject*> m_hide;   // hidden at its start
  std::vector<AssemblyObject*> m_parts;  // moving in it
  int m_frameNum = 0;                    // FRAMENUM
  ViewState* m_viewState = nullptr;      // VIEWID, set after construction
  std::string m_tip;
  std::string m_disassemblyTip;
  std::string m_name;
};

}  // namespace KVT
