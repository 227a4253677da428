#pragma once
// CAssemblyOpenglView: the main 3-D view the main frame creates. It adds
// three button bars and a step progress bar drawn into the view's overlay,
// and the commands behind the buttons: navigation modes, fit all,
// transparency, preset views, playback, manual and automatic mode, the
// assembly and disassembly directions and the two kinds of explosion.
#include "views/AssemblyView.h"
#include "views/GLMenuBar.h"
#include "views/GLProgressBar.h"
#include "views/ProcedureList.h"

class CAssemblyOpenglView : public CAssemblyView {
 public:
  // Messages the bars send.
  enum : UINT {
    kMsgModeNone = 4220,
    kMsgWindowZoom = 4221,
    kMsgZoom = 4222,
    kMsgPan = 4223,
    kMsgRotate = 4224,
    kMsgFitAll = 4225,
    kMsgTransparency = 4226,
    kMsgPlay = 4227,
    kMsgPause = 4228,
    kMsgStop = 4229,
    kMsgPrevious = 4230,
    kMsgNext = 4231,
    kMsgUnused = 4232,
    kMsgEnterAuto = 4300,
    kMsgLeaveAuto = 4301,
    kMsgAssembly = 4302,
    kMsgDisassembly = 4303,
    kMsgAnimatedExplosion = 4304,
    kMsgStaticExplosion = 4305,
  };
  // Commands of the preset views.
  enum : unsigned {
    kCmdTop = 32777,
    kCmdFront = 32778,
    kCmdLeft = 32779,
    kCmdAxonometric = 32780,
    kCmdFront2 = 32781,
    kCmdBottom = 32782,
    kCmdLeft2 = 32783,
  };
  static constexpr int kManualButtons = 10;
  static constexpr int kAutoButtons = 15;

  bool Create(HWND parent, const RECT& rect, CAssemblyDoc* doc);
  void Destroy();

  void UpdateStepProgress(bool redraw) override;
  // Reads every bar tip again and sets the main window's caption.
  void LoadGLMenuTips();
  void EnterAutoMode();
  void LeaveAutoMode();
  // Asks whether the work in progress may be given up; true for yes.
  bool ConfirmQuitProcedure();
  // The procedure list's choice: in automatic mode, while nothing plays,
  // that procedure becomes current and is rewound.
  void OnProcedureSelected(int index);
  const CProcedureListPopup& ProcedureList() const { return m_procedureList; }
  // How the question is answered (the main frame's message box by default).
  void SetQuestionHandler(std::function<bool(const std::string&)> ask) { m_ask = std::move(ask); }

  CGLMenuBar& OperationBar() { return m_bar1; }
  CGLMenuBar& ModeBar() { return m_bar2; }
  CGLMenuBar& ExplodeBar() { return m_bar3; }
  const CGLProgressBar& Progress() const { return m_progress; }
  bool IsTranslucent() const { return m_translucent; }
  // Lays the bars out for the current client size (as each draw does).
  void LayoutBars();
  // Ctrl+E opens the offsets window through the frame in either mode, then
  // the main view's shortcuts.
  bool HandleShortcut(UINT vk, bool shift) override;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool OnBarMessage(UINT msg, WPARAM wParam);
  // The preset views of the bar and of the commands; false for others.
  bool ApplyPresetCommand(unsigned command);
  void OnBarLButtonDown(WPARAM flags, int x, int y);
  void OnBarMouseMove(WPARAM flags, int x, int y);
  void OnBarLButtonUp(WPARAM flags, int x, int y);
  void SetAutoButtons(bool automatic);
  void ShowDirection();
  void SwitchDirection(bool disassembly);
  void DrawBars(const qm::OverlayPass& pass);
  // The bar on the current page beside the operation bar.
  CGLMenuBar& PageBar();
  static bool PracticePage();
  // The procedure list: its right and bottom edges 2 pixels inside the view's.
  void PlaceProcedureList();
  void ShowProcedureList(bool automatic);

  CGLMenuBar m_bar1;
  CGLMenuBar m_bar2;
  CGLMenuBar m_bar3;
  CGLProgressBar m_progress;
  bool m_translucent = false;
  CProcedureListPopup m_procedureList;
  std::function<bool(const std::string&)> m_ask;
};
