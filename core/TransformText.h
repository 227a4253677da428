#pragma once
// The transform text of the model package's key files and the small text
// helpers the package readers share.
//
// A step is a keyword at the very start of the text (exact case), then
// decimal numbers separated by white space:
//   "TRANS x y z"                      translation
//   "ROT px py pz dx dy dz a"          rotation by a degrees about an axis
//   "SCALE px py pz f"                 scaling about a point (tool placements)
//   "ROTTRANS px py pz dx dy dz a tx ty tz"  rotation and translation (paths)
//   "x y z"                            translation (paths)
// Missing numbers count as 0. A list of numbered keys ("MODELTRANS1",
// "MODELTRANS2", ...) ends at the first missing or empty key; a placement
// list composes in key order, the first step acting first.
#include <gp_Trsf.hxx>

#include <string>
#include <string_view>
#include <vector>

#include "core/PathFrames.h"

class CIniFile;

namespace KVT {
class AssemblyObject;
}

// Which lists a placement step belongs to: tool placements ("TRANSFORM%d")
// also take "SCALE".
enum class PlacementKind { Object, Tool };
// Which path a path step belongs to: only exploded-view paths
// ("VIEWEXPLODE%d") take the "TRANS" keyword; assembly paths
// ("MODELEXPLOSE%d") write a translation as bare numbers.
enum class PathKind { Assembly, Exploded };

enum class StepStatus {
  Ok,
  NoKeyword,      // placement text beginning with no keyword of its list
  NotAccepted,    // a keyword this list does not take ("SCALE", "ROTTRANS")
  NoNumbers,      // a bare path step without a leading number
  ZeroDirection,  // a rotation axis without direction
  ZeroScale,      // a scale factor of 0
};

// One path step as written: rotation (with or without translation) or
// translation, angle in degrees, direction not yet normalised.
struct PathStep {
  bool rotation = false;
  gp_Pnt point{0.0, 0.0, 0.0};
  gp_Vec direction{0.0, 0.0, 1.0};
  double angleDegrees = 0.0;
  gp_Vec translation{0.0, 0.0, 0.0};
};

// Reads the numbers of a text: decimal numbers in the C locale separated by
// white space, up to the first text that is none; at most `count` numbers,
// missing ones 0. Returns how many were read.
int ReadStepNumbers(std::string_view text, double* out, int count);

// One placement step as a transform.
StepStatus ParsePlacementStep(std::string_view text, PlacementKind kind, gp_Trsf& out);
// One path step.
StepStatus ParsePathStep(std::string_view text, PathKind kind, PathStep& out);
// The path step as an atom (false for a zero direction).
bool PathStepToAtom(const PathStep& step, KVT::TrafsAtom& out);

// A short explanation of a status for messages.
std::string StepStatusText(StepStatus status);

// Applies one step after the placement (placement = step * placement). A
// step that cannot be read changes nothing and is reported as a warning
// naming `where` (for instance "[MODEL3] MODELTRANS2"). Returns the status.
StepStatus ApplyPlacementStep(gp_Trsf& placement, std::string_view text, PlacementKind kind, std::string_view where);

// The values of the numbered keys prefix1, prefix2, ... of a section, up to
// the first missing or empty one ("POS2TRANS" gives POS2TRANS1, ...).
std::vector<std::string> ReadNumberedValues(const CIniFile& file, std::string_view section, std::string_view prefix);

// Composes the numbered placement keys of a section after the placement.
// Returns the number of keys read.
int ReadPlacementList(const CIniFile& file, std::string_view section, std::string_view prefix, PlacementKind kind,
                      gp_Trsf& placement);

// Appends one path step to the object's assembly or exploded-view path
// (exploded-view translations merge as AddExplodeTranslation does). A step
// that cannot be read adds nothing and is reported as a warning naming
// `where`. Frames are not rebuilt.
StepStatus AddPathStep(KVT::AssemblyObject& object, PathKind kind, std::string_view text, std::string_view where);

// Appends the numbered path keys of a section ("MODELEXPLOSE" or
// "VIEWEXPLODE") to the object's path and rebuilds that path's frames.
// Returns the number of keys read.
int ReadPathList(const CIniFile& file, std::string_view section, std::string_view prefix, PathKind kind,
                 KVT::AssemblyObject& object);

// ---------------------------------------------------------------- text helpers

// The folder followed by "/".
std::string GetFolderPrefix(const std::string& folder);
// Every "$" becomes a line feed; returns how many.
int ExpandLineMarks(std::string& text);
// Remove blanks (" " only) at the start or end.
void TrimLeftSpaces(std::string& text);
void TrimRightSpaces(std::string& text);
// Splits an id list at blanks; runs of blanks give no empty items.
std::vector<std::string> SplitIdList(std::string_view text);

// A warning row about model data in the built-in text of the interface
// language (Chinese for language 0, English otherwise); nothing without a
// frame.
void ReportModelWarning(const std::string& chinese, const std::string& english);
