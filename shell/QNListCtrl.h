#pragma once
// The message list of the main frame: a report list whose rows it draws
// itself, one row per message the assembly core reports, newest at the top,
// coloured by the message's type and filtered to one type on request. Every
// message since the start is kept in memory; the rows show those that pass
// the filter.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "shell/QNHeaderCtrl.h"

// One message of the list.
struct AssemblyMsg {
  static constexpr int kNormal = 1;
  static constexpr int kWarning = 2;
  static constexpr int kError = 3;

  std::string time;  // "%04d/%02d/%02d %02d:%02d", local time
  std::string spare1;
  int type = kNormal;
  std::string pick;  // column 2: the library element last picked
  std::string tool;  // column 3: the hand tool held
  std::string spare2;
  std::string message;  // column 4
};

class CQNListCtrl : public CListCtrl {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr COLORREF kRowBackground = RGB(242, 250, 255);
  static constexpr COLORREF kSelectedBackground = RGB(32, 64, 192);
  static constexpr COLORREF kBorderColor = RGB(150, 198, 226);

  CQNListCtrl();
  ~CQNListCtrl() override;

  // Creates the list as a child (the owner gives report view, single
  // selection and the id; owner-drawn fixed rows are added here), makes its
  // font and sets up its columns.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Stores the message newest first and shows it at the top when it passes
  // the filter. The caller keeps its record.
  void AddMessage(const AssemblyMsg& message);
  // Appends ", " and the text to the message column of the top row, when
  // there is one; the stored record keeps its message.
  void AppendToFirstRow(const std::string& text);
  // Rebuilds the rows from the store (newest at the top) by the filter.
  void RebuildMessageRows();
  // Deletes the rows, inserts or relabels the four columns from the
  // interface texts and refills the rows from the store.
  void SetupMessageColumns();

  // 0 shows every message, 1, 2 or 3 only those of that type; the caller
  // rebuilds the rows afterwards.
  void SetFilter(int filter) { m_filter = filter; }
  int GetFilter() const { return m_filter; }
  // Empties the store (the caller rebuilds the rows afterwards).
  void ClearMessages() { m_messages.clear(); }
  // The store, newest first.
  const std::vector<AssemblyMsg>& Messages() const { return m_messages; }
  // Whether a record shows under the current filter.
  bool PassesFilter(const AssemblyMsg& message) const { return m_filter == 0 || m_filter == message.type; }
  // The text colour of a message type (from the settings when a row was
  // last drawn); black for an unknown type.
  COLORREF TypeColor(int type) const;
  CQNHeaderCtrl& Header() { return m_header; }

  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDestroy();
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  LRESULT OnInsertColumn(WPARAM wParam, LPARAM lParam);

 private:
  void EnsureHeader();
  void InsertRow(const AssemblyMsg& message, int at);
  void RefreshColors();
  // The text colour and whether the row gets the row background, by the
  // filter and the row's record.
  bool RowLook(int row, COLORREF* text) const;

  HFONT m_font = nullptr;
  CQNHeaderCtrl m_header;
  COLORREF m_normalColor = RGB(0, 128, 0);
  COLORREF m_warningColor = RGB(255, 0, 0);
  COLORREF m_errorColor = RGB(198, 198, 0);
  int m_filter = 0;
  std::vector<AssemblyMsg> m_messages;  // newest first
};
