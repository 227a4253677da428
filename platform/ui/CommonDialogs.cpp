/*
 * Turns framework-style dialog settings into Qt dialogs and brings the answer back as IDOK or
 * IDCANCEL. The constructor only stores its arguments; DoModal builds a fresh Qt dialog each time,
 * reads m_ofn at that moment and keeps the chosen path for the getters.
 */
#include "platform/ui/CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include "platform/ui/App.h"
#include "platform/win/QtBridge.h"

namespace {

// Falls back to the main window when no parent is given, then climbs to the top-level widget. Null
// means a dialog without an owner.
QWidget* OwnerWidget(CWnd* parent) {
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  QWidget* w = owner && owner->m_hWnd ? qm::win::WidgetOf(owner->m_hWnd) : nullptr;
  return w ? w->window() : nullptr;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

namespace qm::ui {

// "Text (*.a;*.b)|*.a;*.b|All (*.*)|*.*||" splits into five parts, the last one empty, and becomes
// "Text (*.a *.b);;All (*.*)".
std::string QtNameFilters(const char* filter) {
  std::string out;
  if (!filter) return out;
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = filter; *p; ++p) {
    if (*p == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  // Takes whole pairs only, so a description without patterns at the end is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string desc = Trim(parts[i]);
    if (desc.empty()) break;  // the "||" end
    // Qt reads the patterns from the description's last parentheses.
    if (const auto open = desc.rfind('('); open != std::string::npos && desc.back() == ')')
      desc = Trim(desc.substr(0, open));
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += desc + " (" + Trim(patterns) + ")";
  }
  return out;
}

}  // namespace qm::ui

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog), parent_(parent) {
  m_ofn.Flags = flags;
  if (defaultExt) {
    // Qt wants the bare suffix: "*.qma" loses the '*', then the '.', and leaves "qma".
    defaultExt_ = defaultExt;
    while (!defaultExt_.empty() && (defaultExt_[0] == '*' || defaultExt_[0] == '.')) defaultExt_.erase(0, 1);
  }
  if (fileName) fileName_ = fileName;
  if (filter) filter_ = filter;
}

// The title and folder in m_ofn are plain pointers, so their text must live until this call has
// read them.
INT_PTR CFileDialog::DoModal() {
  QFileDialog dlg(OwnerWidget(parent_));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(open_ && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!open_ && !(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (m_ofn.lpstrTitle)
    dlg.setWindowTitle(QString::fromUtf8(m_ofn.lpstrTitle));
  else
    dlg.setWindowTitle(open_ ? "Open" : "Save As");
  const std::string filters = qm::ui::QtNameFilters(filter_.c_str());
  // Splits at the ";;" that QtNameFilters puts between filters.
  if (!filters.empty()) dlg.setNameFilters(QString::fromUtf8(filters.c_str()).split(";;"));
  if (!defaultExt_.empty()) dlg.setDefaultSuffix(QString::fromUtf8(defaultExt_.c_str()));
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dlg.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
  if (!fileName_.empty()) dlg.selectFile(QString::fromUtf8(fileName_.c_str()));
  dlg.setModal(true);
  // Cancelling returns before path_ is written, so an earlier choice stays in place.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  path_ = dlg.selectedFiles().front().toStdString();
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  return QFileInfo(QString::fromStdString(path_)).fileName().toStdString();
}

// Gives the part after the last dot, without the dot: "a.tar.gz" gives "gz".
std::string CFileDialog::GetFileExt() const { return QFileInfo(QString::fromStdString(path_)).suffix().toStdString(); }

// color_ is both the starting colour and the result, and it changes only on IDOK.
INT_PTR CColorDialog::DoModal() {
  QColorDialog dlg(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)), OwnerWidget(parent_));
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  dlg.setModal(true);
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  const QColor c = dlg.selectedColor();
  color_ = RGB(c.red(), c.green(), c.blue());
  return IDOK;
}
