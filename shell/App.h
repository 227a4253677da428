#pragma once
// The application object. CQMAssemblyApp holds what every run shares: the
// data root, the document, the session of the network mode with its exam
// paper and exercise windows, the File Open and Save commands of assembly
// states and the logout message. CQuillmarApp, the one application object
// of the program, adds the start-up (skin archive, file type, hidden main
// frame with the login window) and the exit.
//
// The program ends through EndProgram(): the main frame is destroyed from a
// message of its own, never from inside a handler of a window it owns.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "platform/ui/App.h"

class CAssemblyDoc;
class duWindowManager;

namespace classroom {
class CExeDisplayDlg;
class CKtcncPaperDlg;
class ClassroomObserver;
class ClassroomSession;
class ExamWindows;
class NetworkWindows;
}  // namespace classroom

namespace qm::shell {
class ProgramWindow;
}

class CQMAssemblyApp : public CWinApp {
 public:
  // Takes the folder of the running program as the settings' program
  // folder, finds the data root beside it, reads general.ini and the
  // language files and creates the document. The settings object must be
  // installed already (the program's owner does that first).
  CQMAssemblyApp();
  // The same for another program folder; without a document when asked
  // (its graphic device needs a display).
  explicit CQMAssemblyApp(const std::string& programFolder, bool withDocument = true);
  ~CQMAssemblyApp() override;

  // The folder "common" found at construction; empty when there is none.
  const std::string& DataRoot() const { return m_dataRoot; }
  CAssemblyDoc* Document() const { return m_document.get(); }

  // Starts the mode the login chose (called when the login window closes
  // with OK): 1 when the program goes on, 0 when it is to end. Stand-alone
  // returns 1 at once; the network mode connects to the classroom server,
  // creates the exam paper and exercise windows hidden and offers to go on
  // with an unfinished examination.
  int StartSession();
  // Tells the classroom server the user leaves (network mode only); 1.
  int SendLogout();

  // File Save: the assembly state of the document's model into a chosen
  // ".qma" file; a file that cannot be opened or written is reported in a
  // system message box.
  void OnFileSave();
  // File Open: restores the state of a chosen ".qma" file (when it reads),
  // then redisplays the model and fits the main 3-D view in every case.
  void OnFileOpen();
  // The exercise and test commands of the network mode.
  void OnExercises();
  void OnTests();

  // Chooses the file of File Open (true) or File Save (false); nothing when
  // cancelled. The system's file dialog unless replaced (tests).
  using FileChooser = std::function<std::optional<std::string>(bool open)>;
  void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

  // The windows of the network mode and what the server's messages change
  // in them; the program's own (the exam paper and exercise windows) unless
  // replaced before the session starts (tests, which keep theirs alive).
  void SetNetworkWindows(classroom::NetworkWindows* windows, classroom::ClassroomObserver* observer) {
    m_windowsOverride = windows;
    m_observerOverride = observer;
  }
  // The session of the network mode; null before a start or a command made it.
  classroom::ClassroomSession* Session() const { return m_session.get(); }
  classroom::CKtcncPaperDlg* PaperWindow() const;
  classroom::CExeDisplayDlg* ExerciseWindow() const;

  // The hidden window that runs work on the main thread (the end of the
  // program, tasks of other threads); made on first use.
  qm::shell::ProgramWindow& ProgramMessages();

 protected:
  DECLARE_MESSAGE_MAP()
  // Destroys the network windows and the session (before the main frame).
  void EndNetworkMode();
  void ReleaseDocument();
  classroom::NetworkWindows& Windows();
  classroom::ClassroomSession& EnsureSession();

  std::string m_dataRoot;
  std::unique_ptr<CAssemblyDoc> m_document;
  std::optional<qm::ScopedOverride<CAssemblyDoc>> m_documentSlot;
  std::unique_ptr<qm::shell::ProgramWindow> m_messages;

 private:
  void Construct(const std::string& programFolder, bool withDocument);
  std::optional<std::string> ChooseFile(bool open) const;

  FileChooser m_chooseFile;
  classroom::NetworkWindows* m_windowsOverride = nullptr;
  classroom::ClassroomObserver* m_observerOverride = nullptr;
  std::unique_ptr<classroom::ExamWindows> m_examWindows;
  std::unique_ptr<classroom::ClassroomSession> m_session;
};

class CQuillmarApp : public CQMAssemblyApp {
 public:
  CQuillmarApp() = default;
  CQuillmarApp(const std::string& programFolder, bool withDocument) : CQMAssemblyApp(programFolder, withDocument) {}
  ~CQuillmarApp() override;

  // Start-up: the command line, the skin archive (a message and FALSE when
  // it does not open), the file type, the hidden main frame that shows the
  // login window; FALSE ends the program.
  BOOL InitInstance() override;
  // Destroys the network windows, the main frame, the skin and the document
  // in this order; the framework's exit code.
  int ExitInstance() override;

  // The lesson file of the command line makes its model the current one.
  void ParseStartupCommandLine();
  // The last step of the start-up: the edition's title as application name
  // and the main frame published.
  BOOL FinishStartup();

  // The skin archive: "<data root>/bin/gui.dll", else "bin/gui.dll" in the
  // program folder's parent; empty when neither can be formed.
  static std::string SkinArchivePath(const std::string& dataRoot, const std::string& programFolder);
  duWindowManager* Skin() const { return m_skin; }

 private:
  duWindowManager* m_skin = nullptr;
};

// The program's application object; null when none exists.
CQMAssemblyApp* GetQMApp();

namespace qm::shell {

// Ends the program: posts the destruction of the main frame, which runs
// once the caller's handler has returned (whichever loop runs then), and
// with it the end of the message loop. Without a main frame the loop ends.
// Main thread only; safe to call more than once.
void EndProgram();

}  // namespace qm::shell
