/*
 * Edits the exploded-view paths of the parts selected in the main view and stores them in the
 * model file. The spin handlers and Reset both end in AddExplodeOffsetToSelection, where the axis
 * number chooses between appending a step and clearing the path; the main view is then redrawn.
 * Those edits live only in the parts until Save calls WriteExplodeOffsets, which turns each path
 * atom into one numbered text line. The handlers do nothing to the model when no assembly document
 * exists.
 */
#include "views/ExplosiveSettingDlg.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/MainView.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/ui/ControlsApi.h"

namespace {

constexpr char kKey[] = "VIEWEXPLODE";

// A number as the model files write it: C locale, shortest exact form.
std::string Number(double v) {
  // Also turns -0 into 0, so rounding leftovers do not reach the file as "-0" or as tiny
  // exponents.
  if (std::abs(v) < 1e-12) v = 0;
  // The shortest exact form of a double takes at most 24 characters, so 32 are enough.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// One atom as a step of an exploded-view path.
std::string StepText(const KVT::TrafsAtom& atom) {
  const gp_Vec& t = atom.translation;
  if (!atom.HasRotation()) return "TRANS " + Number(t.X()) + " " + Number(t.Y()) + " " + Number(t.Z());
  const gp_Pnt& p = atom.axis.Location();
  const gp_Dir& d = atom.axis.Direction();
  // The atom's angle is in radians and the file takes degrees; the ten numbers are axis point,
  // axis direction, angle, translation, in that order.
  const double degrees = atom.angle / KVT::kDegreesToRadians;
  std::string text = "ROTTRANS";
  for (double v : {p.X(), p.Y(), p.Z(), d.X(), d.Y(), d.Z(), degrees, t.X(), t.Y(), t.Z()}) text += " " + Number(v);
  return text;
}

void WritePath(CIniFile& file, const std::string& section, const KVT::AssemblyObject& object) {
  // Old keys go first, because a new path shorter than the old one would otherwise keep the old
  // tail. The scan ends at the first missing number, so it relies on keys numbered from 1 without
  // gaps.
  for (int i = 1; !file.GetValue(section, kKey + std::to_string(i)).empty(); ++i)
    file.DeleteValue(section, kKey + std::to_string(i));
  const std::vector<KVT::TrafsAtom>& atoms = object.m_explodePath.atoms;
  for (size_t i = 0; i < atoms.size(); ++i) file.SetValue(section, kKey + std::to_string(i + 1), StepText(atoms[i]));
}

void RedrawMainView() {
  if (g_pMainView) g_pMainView->Redraw();
}

}  // namespace

void AddExplodeOffsetToSelection(AssemblyModel& model, int axis, double value) {
  const Handle(AIS_InteractiveContext)& context = model.m_context;
  if (context.IsNull()) return;
  gp_Vec offset(0, 0, 0);
  // SetCoord counts from 1: axis 1 with value 2 gives (0, 2, 0).
  if (axis >= 0 && axis < 3) offset.SetCoord(axis + 1, value);
  for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
    const Handle(AIS_InteractiveObject) selected = context->SelectedInteractive();
    for (KVT::ModelPart* part : model.m_parts) {
      if (part->m_shape != selected) continue;
      if (axis < 0) {
        part->ClearExplodePath();
      } else {
        part->AddExplodeTranslation(offset);
        // The frames are rebuilt after the path has grown and before ExplodeTick places the part
        // by it.
        part->BuildExplodeFrames();
        model.m_hasExplodedView = 1;
      }
      model.ExplodeTick(part, true);  // at the end of its path
      break;
    }
  }
}

bool WriteExplodeOffsets(AssemblyModel& model) {
  // A separate copy is read from disk and edited, so the shared ModelFile() keeps its contents if
  // reading or writing fails.
  CIniFile file;
  file.SetPath(ModelFile().GetPath());
  if (file.GetPath().empty() || !file.ReadFile()) return false;
  const int parts = file.GetValueI("GENERAL", "NUMMODEL");
  // Sections count from 1 and parts from 0, so MODEL1 belongs to m_parts[0]; the smaller of the
  // two counts ends the loop.
  for (int i = 1; i <= parts && i <= static_cast<int>(model.m_parts.size()); ++i)
    WritePath(file, "MODEL" + std::to_string(i), *model.m_parts[i - 1]);
  const std::string& path = file.GetPath();
  // The comparison is case-sensitive and needs at least one character before ".dat".
  const bool packed = path.size() > 4 && path.compare(path.size() - 4, 4, ".dat") == 0;
  if (!(packed ? file.WriteFileB() : file.WriteFile())) return false;
  // Reloads the shared copy so that it holds the new keys as well.
  ModelFile().Reset();
  ModelFile().ReadFile();
  return true;
}

BEGIN_MESSAGE_MAP(CExplosiveSettingDlg, CDialog)
ON_NOTIFY(UDN_DELTAPOS, 1001, OnDeltaposSpinX)
ON_NOTIFY(UDN_DELTAPOS, 1002, OnDeltaposSpinY)
ON_NOTIFY(UDN_DELTAPOS, 1003, OnDeltaposSpinZ)
ON_BN_CLICKED(1004, OnReset)
ON_BN_CLICKED(1005, OnSave)
END_MESSAGE_MAP()

BOOL CExplosiveSettingDlg::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

void CExplosiveSettingDlg::Move(int axis, NMHDR* header, LRESULT* result) {
  const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
  // Only the sign of iDelta counts: a negative one moves +2 units, any other -2. The zero result
  // lets the spin control carry out its own change.
  if (g_pAssemblyDoc) AddExplodeOffsetToSelection(g_pAssemblyDoc->m_model, axis, change->iDelta < 0 ? kStep : -kStep);
  RedrawMainView();
  *result = 0;
}

void CExplosiveSettingDlg::OnDeltaposSpinX(NMHDR* header, LRESULT* result) { Move(0, header, result); }
void CExplosiveSettingDlg::OnDeltaposSpinY(NMHDR* header, LRESULT* result) { Move(1, header, result); }
void CExplosiveSettingDlg::OnDeltaposSpinZ(NMHDR* header, LRESULT* result) { Move(2, header, result); }

void CExplosiveSettingDlg::OnReset() {
  if (g_pAssemblyDoc) AddExplodeOffsetToSelection(g_pAssemblyDoc->m_model, -1, 0.0);
  RedrawMainView();
}

void CExplosiveSettingDlg::OnSave() {
  if (g_pAssemblyDoc) WriteExplodeOffsets(g_pAssemblyDoc->m_model);
}
