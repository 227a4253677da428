#pragma once
// The exploded-view offsets: with parts selected in the main 3-D view, three
// spin controls move the selection along X, Y or Z in steps of 2 model units,
// Reset drops the selected parts' exploded-view paths and Save writes every
// part's exploded-view path back into the model file ("VIEWEXPLODE%d"). The
// dialog is modeless; the main frame creates it once and then shows it.
#include "platform/ui/Dialog.h"

class AssemblyModel;

// One translation of `value` along the axis (0 X, 1 Y, 2 Z) is appended to
// the exploded-view path of every selected part, which is then placed at
// the end of its path; an axis below 0 drops the selected parts' paths.
void AddExplodeOffsetToSelection(AssemblyModel& model, int axis, double value);
// Writes every part's exploded-view path into the bound model file (its
// earlier VIEWEXPLODE keys replaced); false when the file cannot be written.
bool WriteExplodeOffsets(AssemblyModel& model);

class CExplosiveSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 400;
  static constexpr double kStep = 2.0;
  // The modeless dialog from its template.
  BOOL Create(CWnd* parent);

  void OnDeltaposSpinX(NMHDR* header, LRESULT* result);
  void OnDeltaposSpinY(NMHDR* header, LRESULT* result);
  void OnDeltaposSpinZ(NMHDR* header, LRESULT* result);
  void OnReset();
  void OnSave();

 private:
  void Move(int axis, NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
