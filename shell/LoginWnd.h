#pragma once
// The login window: the first window the user sees. Its whole face is the
// skin layout "start_window"; in it the user picks the language, the mode
// (stand-alone or network), the user name, password and server of the
// network mode (remembered logins live in user.ini) and the model to open.
// Confirming it starts the chosen mode, writes the choices to user.ini and
// loads and shows the model; cancelling it ends the program.
//
// The main frame owns one CLoginWnd and creates its window visible and
// top-level (no parent) while the frame itself stays hidden. The window's
// destruction (WM_DESTROY) runs the road that follows the login; what that
// road asks of the program around it goes through a CLoginHost, the real
// application and main frame unless a test puts its own in.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Wnd.h"
#include "skin/HostEvents.h"

class CPopUpTreeCtrl;
class duPlugin;
class duWindow;

namespace qm::shell {
class UserSettings;
}

// What the login window's closing road asks of the program around it.
class CLoginHost {
 public:
  virtual ~CLoginHost() = default;
  // The main 3-D view learns that the login window has closed.
  virtual void LoginWindowClosed() = 0;
  // Starts the chosen mode (the settings hold the run mode and the login);
  // false when it could not start, after the host has said why.
  virtual bool StartSession() = 0;
  // Ends the program: the main frame goes, deferred to the message loop.
  virtual void EndProgram() = 0;
  // A system message box with the text.
  virtual void ShowMessage(const std::string& text) = 0;
  // Loads the current model package; false when it cannot be read.
  virtual bool LoadModel() = 0;
  // The loaded model in the main frame: its title in the model box, the
  // view's step progress, tips and caption, the exploded-view button.
  virtual void PresentModel() = 0;
  // The number of parts of the loaded model.
  virtual int ModelPartCount() = 0;
  // Shows the splash and starts the worker that displays the parts behind
  // it; false when the splash cannot be made (nothing was started).
  virtual bool ShowModelBehindSplash() = 0;
  // Prepares the main frame for the model and shows it at once.
  virtual void ShowMainFrame() = 0;
  // Opens the model in the practice mode (a start with a lesson file).
  virtual void EnterPracticeMode() = 0;
};

// The host of the real program: the application and the main frame.
std::unique_ptr<CLoginHost> MakeProgramLoginHost();

class CLoginWnd : public CWnd {
 public:
  // Chosen tab.
  static constexpr int kTabStandalone = 0;
  static constexpr int kTabNetwork = 1;
  // The message that shows a model name (a wide system string in lParam).
  static constexpr UINT kSetModelNameMessage = WM_USER + 20;
  // Height of the model chooser below the model box.
  static constexpr int kChooserHeight = 200;

  // Reads user.ini for the tab; sets g_pLoginWnd.
  CLoginWnd();
  ~CLoginWnd() override;

  // Replaces the host (tests); null puts the program's host back.
  void SetHost(std::unique_ptr<CLoginHost> host);
  CLoginHost& Host();

  // Creates the window as the main frame does: visible, overlapped, no
  // caption text, sized by the skin layout, no parent.
  BOOL CreateLoginWindow();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Enter anywhere in the window confirms it.
  BOOL PreTranslateMessage(MSG* msg) override;

  // 1 once confirmed (next button, Enter, a lesson-file start); 0 cancelled.
  int IsConfirmed() const { return m_confirmed; }
  int Tab() const { return m_tab; }
  // The index of the remembered entry last shown; -1 while none is.
  int ShownEntry() const { return m_shownEntry; }
  CPopUpTreeCtrl* ModelChooser() const { return m_chooser.get(); }

  // Every text of the window from the interface texts; rebuilds the chooser.
  void SetTexts();
  // A new model chooser under the model box, replacing the old one.
  void BuildModelChooser();
  // Shows the chooser directly below the model box / hides it.
  void ShowModelChooser();
  void HideModelChooser();

  // The skin's event handlers (public for the event table).
  void OnCancel(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnNext(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnLanguageList(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnUserList(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnServerList(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnDeleteUser(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnTabStandalone(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnTabNetwork(duPlugin* source, std::intptr_t first, std::intptr_t second);

  // The entry whose user name is the user box's text (without regard to
  // case) fills the user, password and server boxes.
  void ApplyRememberedUser();

  duWindow* SkinWindow() const;
  duPlugin* Control(const char* name) const;

  static const duEventRow<CLoginWnd> kEvents[];

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  // The road after the login (see the file comment).
  void OnDestroy();
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  LRESULT OnSetModelName(WPARAM wParam, LPARAM lParam);

 private:
  void SaveLoginSettings();
  void ShowRememberedEntry(int index, const qm::shell::UserSettings& settings);
  void Confirm();
  // Makes this window the active one again (when it is shown).
  void TakeActivation();
  // The remembered entry the window shows: the last one shown while the
  // user box still names it, else the first the user box names.
  int EntryShown(const qm::shell::UserSettings& settings) const;
  std::string ControlText(const char* name) const;
  void SetControlText(const char* name, const std::string& text);
  bool IsControlChecked(const char* name) const;
  void SetControlChecked(const char* name, bool checked);

  std::unique_ptr<CLoginHost> m_host;
  std::unique_ptr<CPopUpTreeCtrl> m_chooser;
  int m_confirmed = 0;
  int m_tab = kTabStandalone;
  int m_shownEntry = -1;
  bool m_chooserShown = false;
};

// Called by both model choosers (this window's and the main frame's) when a
// model is picked: the login window's model box while it is open, and the
// main frame's model box once the frame exists.
void OnModelChosen(const char* name);

// The login window's model box "combobox_standalone" shows the name (at
// most 255 characters) and the model chooser is hidden.
void SetLoginModelBoxText(const char* name, CLoginWnd* wnd);

// The language name of the current language index from the data root's
// language list; empty when none matches.
std::string GetCurrentLanguageName();
