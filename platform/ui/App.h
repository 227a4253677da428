#pragma once
// The application object: one per program, constructed before the message
// loop starts. It owns the main window pointer, runs the message loop with
// idle processing, and is the last command target of the frame's routing.
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

// The framework's own command ids.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;

// The command line as the framework reads it: the first argument that is
// not a flag (-x) names a file to open.
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
  std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
  // Null name: the application's name is string 57344.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  // The main window; when its window is destroyed this becomes null and
  // WM_QUIT (exit code 0) is posted.
  CWnd* m_pMainWnd = nullptr;
  // The name shown as the caption of the program's message boxes.
  const char* m_pszAppName = nullptr;
  void SetAppName(const std::string& name);

  virtual BOOL InitInstance() { return TRUE; }
  // The message loop: waits for messages, offers each to PreTranslateMessage
  // (the target window and its parents, then the application) and
  // dispatches it; when the queue is empty calls OnIdle(0), OnIdle(1), ...
  // until it returns FALSE. Ends with WM_QUIT and returns ExitInstance().
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // count: idle calls since the last message. The base frees temporary
  // window wrappers; TRUE asks for another idle call.
  virtual BOOL OnIdle(LONG count);
  // The exit code of the WM_QUIT that ended the loop.
  virtual int ExitInstance() { return exitCode_; }

  // The arguments RunApplication was given (program name first).
  void SetCommandLine(int argc, char** argv);
  void ParseCommandLine(CCommandLineInfo& info) const;
  // The key under which a system would keep the program's settings; kept
  // only as a name here.
  void SetRegistryKey(const char* key) { registryKey_ = key ? key : ""; }
  const std::string& RegistryKey() const { return registryKey_; }
  // File New with no document template: nothing to do.
  void OnFileNew() {}

  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(int idc) const;
  HICON LoadIcon(UINT id) const;
  virtual int DoMessageBox(const char* text, UINT type);

 protected:
  int exitCode_ = 0;

 private:
  std::string name_;
  std::string registryKey_;
  std::vector<std::string> args_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// A system message box with the application's name as caption, owned by the
// main window; callable from any thread.
int AfxMessageBox(const char* text, UINT type = MB_OK);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// Start-up services of the system that have nothing to set up here: they
// succeed (InitCommonControlsEx registers the standard controls).
struct INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;
};
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
BOOL AfxOleInit();
void AfxEnableControlContainer();
BOOL AfxSocketInit();

namespace qm::ui {

// Starts Qt and the control classes, gives the application the command
// line, then runs it:
// InitInstance; FALSE destroys the main window and gives ExitInstance's code,
// otherwise Run's.
int RunApplication(CWinApp& app, int& argc, char** argv);

}  // namespace qm::ui
