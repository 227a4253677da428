#pragma once
// Small controls of the exam windows: a label whose text can blink between
// two colours, a label that shows the time of day, and a dialog base that
// keeps its controls anchored to its edges when it is resized.
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/ui/Dialog.h"

namespace classroom {

// The brush a dialog gives its static labels in their colour request: the
// dialog's own face colour; null for any other control (edits keep theirs).
HBRUSH DialogLabelBrush(CWnd* control, UINT kind);

// A static label (subclassed) whose text colour alternates between two
// colours every 500 ms while it blinks.
class CColorStaticST : public CWnd {
 public:
  static constexpr UINT_PTR kBlinkTimer = 1;
  static constexpr UINT kBlinkMs = 500;

  void SetBlinkTextColors(COLORREF first, COLORREF second);
  void StartTextBlink(bool blink);
  bool Blinking() const { return m_blinking; }
  COLORREF TextColor() const;

  void OnTimer(UINT_PTR id);
  void OnDestroy();
  // The label's colour request, offered to it by its parent: the current
  // blink colour on the dialog's face colour.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  COLORREF m_colors[2] = {RGB(0, 0, 0), RGB(0, 0, 0)};
  int m_phase = 0;
  bool m_blinking = false;
  DECLARE_MESSAGE_MAP()
};

// A static label (subclassed) that shows the local time, refreshed every
// second once started.
class CClockST : public CWnd {
 public:
  static constexpr UINT_PTR kClockTimer = 1;
  void Start();
  void OnTimer(UINT_PTR id);
  void OnDestroy();

 private:
  void ShowTime();
  DECLARE_MESSAGE_MAP()
};

// A dialog whose controls follow its size. Anchoring codes, one per
// control: bit 1 keeps the distance to the right edge (the control moves
// with it), bit 2 to the bottom edge, bit 4 stretches the width with the
// dialog and bit 8 the height.
class CResizingDialog : public CDialog {
 public:
  enum Anchor : int { kMoveX = 1, kMoveY = 2, kSizeX = 4, kSizeY = 8 };
  using CDialog::CDialog;

  void AddAnchor(int controlId, int code);
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy);

 private:
  struct Entry {
    int id;
    int code;
    RECT start;
  };
  std::vector<Entry> m_anchors;
  SIZE m_startClient{};
  bool m_ready = false;
  DECLARE_MESSAGE_MAP()
};

}  // namespace classroom
