#pragma once
// The system's common dialogs: file open and save, and the colour chooser,
// on Qt's own (non-native) dialogs, modal to their owner's window.
//
// Filters are the framework's "Text (*.txt)|*.txt|All (*.*)|*.*||" form:
// pairs of a description and patterns separated by ';'. The default
// extension ("qma", ".qma" or "*.qma") is added to a name typed without one.
#include <string>

#include "platform/ui/Wnd.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

struct OPENFILENAME {
  DWORD Flags = 0;
  const char* lpstrInitialDir = nullptr;  // null: the current folder
  const char* lpstrTitle = nullptr;       // null: "Open" or "Save As"
};

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  OPENFILENAME m_ofn;
  // IDOK with a chosen file, IDCANCEL otherwise.
  INT_PTR DoModal();
  std::string GetPathName() const { return path_; }
  std::string GetFileName() const;
  std::string GetFileExt() const;

 private:
  bool open_;
  std::string defaultExt_;
  std::string fileName_;
  std::string filter_;
  CWnd* parent_;
  std::string path_;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr)
      : color_(initial), parent_(parent) {}
  INT_PTR DoModal();
  COLORREF GetColor() const { return color_; }

 private:
  COLORREF color_;
  CWnd* parent_;
};

namespace qm::ui {

// The framework's filter as Qt's name filters ("Text (*.txt)", ...).
std::string QtNameFilters(const char* filter);

}  // namespace qm::ui
