// The edit control: a QLineEdit, or a QPlainTextEdit for ES_MULTILINE.
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>

#include "platform/ui/ControlsCore.h"

namespace qm::ui::detail {

namespace {

constexpr int kDefaultLimit = 30000;

// A border or a sunken edge draws a frame round the text.
bool Framed(const CREATESTRUCT& cs) {
  return (static_cast<DWORD>(cs.style) & WS_BORDER) || (cs.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// One of line_ and plain_ is set by the constructor and stays so; the other remains null, and the
// methods branch on that. The widget holds the current text: Changed copies it to the stored
// window text, and OnTextSet brings a text set from outside back into the widget.
class Edit : public Control {
 public:
  Edit(HWND h, const CREATESTRUCT& cs) : Control(h) {
    const DWORD style = static_cast<DWORD>(cs.style);
    if (style & ES_MULTILINE) {
      plain_ = new QPlainTextEdit;
      plain_->setFrameShape(Framed(cs) ? QFrame::Box : QFrame::NoFrame);
      plain_->setReadOnly(style & ES_READONLY);
      plain_->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      plain_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      plain_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      // The text is set before textChanged is connected, so the initial text sends no EN_CHANGE
      // and leaves modified_ false.
      plain_->setPlainText(ToQ(cs.lpszName));
      // A QPlainTextEdit paints on its viewport, so the paint events that trigger ApplyColors
      // arrive there.
      plain_->viewport()->installEventFilter(this);
      ReportMoves(plain_->viewport());
      connect(plain_, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
      Adopt(plain_);
    } else {
      line_ = new QLineEdit;
      line_->setFrame(Framed(cs));
      line_->setReadOnly(style & ES_READONLY);
      line_->setMaxLength(kDefaultLimit);
      if (style & ES_PASSWORD) line_->setEchoMode(QLineEdit::Password);
      // The validator binds typing and insert(), but not setText(). It belongs to line_ and goes
      // with it.
      if (style & ES_NUMBER) line_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line_));
      // With both bits set the value matches neither constant, and the text is aligned left.
      const DWORD align = style & (ES_CENTER | ES_RIGHT);
      line_->setAlignment((align == ES_CENTER  ? Qt::AlignHCenter
                           : align == ES_RIGHT ? Qt::AlignRight
                                               : Qt::AlignLeft) |
                          Qt::AlignVCenter);
      line_->setText(ToQ(cs.lpszName));
      line_->installEventFilter(this);
      ReportMoves(line_);
      connect(line_, &QLineEdit::textChanged, this, [this] { Changed(); });
      Adopt(line_);
    }
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_GETTEXT:
        return CopyText(Text(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
      case WM_GETTEXTLENGTH:
        // Counts UTF-8 bytes, with two for each line break, so a buffer of this length plus one
        // holds what WM_GETTEXT copies.
        return static_cast<LRESULT>(ToUtf8(Text()).size());
      case EM_GETSEL: {
        auto [start, end] = Selection();
        if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(start);
        if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(end);
        return MAKELRESULT(start, end);
      }
      case EM_SETSEL:
        // The signed cast keeps a start of -1, which SetSelection takes as "remove the selection".
        SetSelection(static_cast<int>(static_cast<std::intptr_t>(wp)), static_cast<int>(lp));
        return 0;
      case EM_REPLACESEL:
        Replace(ToQ(reinterpret_cast<const char*>(lp)));
        return 0;
      case EM_SETLIMITTEXT:
        // Zero restores the default. A QLineEdit enforces the limit itself; for a multi-line edit
        // Changed does so.
        limit_ = wp ? static_cast<int>(wp) : kDefaultLimit;
        if (line_) line_->setMaxLength(limit_);
        return 0;
      case EM_GETLIMITTEXT:
        return limit_;
      case EM_SETREADONLY:
        if (line_) line_->setReadOnly(wp != 0);
        if (plain_) plain_->setReadOnly(wp != 0);
        // The style bit must follow the widget, since ApplyColors reads it to choose the colour
        // message.
        SetStyleBits(ES_READONLY, wp != 0);
        return TRUE;
      case EM_SETPASSWORDCHAR:
        if (line_) line_->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
        SetStyleBits(ES_PASSWORD, wp != 0);
        return 0;
      case EM_GETMODIFY:
        return modified_ ? TRUE : FALSE;
      case EM_SETMODIFY:
        modified_ = wp != 0;
        return 0;
      case EM_GETLINECOUNT:
        return plain_ ? plain_->document()->blockCount() : 1;
      case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lp)) *r = FormattingRect();
        return 0;
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 protected:
  void OnTextSet() override {
    const QString t = WindowText();
    // Single-line edits report a text set by the program; multi-line ones do not.
    settingText_ = plain_ != nullptr;
    // setText emits textChanged at once, so Changed runs inside this call and, as settingText_ is
    // false here, sends EN_CHANGE.
    if (line_) line_->setText(t);
    if (plain_) plain_->setPlainText(QString(t).replace("\r\n", "\n"));
    settingText_ = false;
    // Cleared last, because Changed has just set it for a single-line edit.
    modified_ = false;
  }

  void OnFocus(bool gained) override { Command(gained ? EN_SETFOCUS : EN_KILLFOCUS); }

  bool eventFilter(QObject* watched, QEvent* e) override {
    // Enter and Escape reach the window as key messages (a tree's label
    // edit ends on them); the line edit itself has no use for them.
    if (e->type() == QEvent::KeyPress && watched == line_ && Alive()) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // RouteKeys is not used here, so the message ends in DefWindowProc unless a subclass takes
        // it; it does not come back to the widget. The event is consumed either way, as the
        // control may be gone by now.
        SendMessage(hwnd_, WM_KEYDOWN, key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, 1);
        return true;
      }
    }
    if (e->type() == QEvent::Paint && (watched == line_ || (plain_ && watched == plain_->viewport()))) ApplyColors();
    return Control::eventFilter(watched, e);
  }

 private:
  QString Text() const {
    if (line_) return line_->text();
    return plain_ ? plain_->toPlainText().replace('\n', "\r\n") : QString();
  }

  // Returns start and end in Windows positions, the end exclusive. Without a selection both are
  // the caret.
  std::pair<int, int> Selection() const {
    if (line_) {
      if (!line_->hasSelectedText()) return {line_->cursorPosition(), line_->cursorPosition()};
      const int s = line_->selectionStart();
      return {s, s + static_cast<int>(line_->selectedText().size())};
    }
    const QTextCursor c = plain_->textCursor();
    return {ToWinPos(c.selectionStart()), ToWinPos(c.selectionEnd())};
  }

  // Windows counts a line break of a multi-line edit as two characters.
  int ToWinPos(int qt) const {
    // In "a\nb" the Qt position 2, before the b, has one break in front of it and becomes 3.
    const QString t = plain_->toPlainText();
    return qt + static_cast<int>(t.left(qt).count('\n'));
  }
  int ToQtPos(int win) const {
    const QString t = plain_->toPlainText();
    int qt = 0;
    // The inverse of ToWinPos: for 3 in "a\nb", w goes 1, 3 and qt stops at 2. A position inside a
    // break, here 2, also lands behind it, and one past the end stops at the end.
    for (int w = 0; qt < t.size() && w < win; ++qt) w += t[qt] == '\n' ? 2 : 1;
    return qt;
  }

  void SetSelection(int start, int end) {
    // characterCount() includes the final paragraph separator, hence the - 1. For "a\nb" that
    // leaves 3, which is 4 in Windows positions.
    const int len = line_ ? static_cast<int>(line_->text().size()) : ToWinPos(plain_->document()->characterCount() - 1);
    if (start < 0) {  // no selection: the caret stays where it is
      if (line_) line_->deselect();
      if (plain_) {
        QTextCursor c = plain_->textCursor();
        c.clearSelection();
        plain_->setTextCursor(c);
      }
      return;
    }
    // A negative end means the end of the text, so 0 and -1 select everything.
    if (end < 0 || end > len) end = len;
    start = std::min(start, len);
    if (line_) {
      line_->setSelection(start, end - start);
      return;
    }
    QTextCursor c = plain_->textCursor();
    c.setPosition(ToQtPos(start));
    c.setPosition(ToQtPos(end), QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection takes effect only when it is set back.
    plain_->setTextCursor(c);
  }

  // Both calls replace the selection, or insert at the caret without one. The textChanged that
  // follows brings EN_CHANGE through Changed.
  void Replace(const QString& s) {
    if (line_) line_->insert(s);
    if (plain_) plain_->textCursor().insertText(QString(s).replace("\r\n", "\n"));
  }

  void Changed() {
    if (!Alive()) return;
    if (plain_ && plain_->document()->characterCount() - 1 > limit_) {
      QTextCursor c(plain_->document());
      // The cut is made at the end of the text, wherever the insertion was. With a limit of 5 and
      // 8 characters the last 3 go, and the nested call made by the removal finds 5 and carries on
      // below.
      c.setPosition(limit_);
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      return;  // the removal reports the change
    }
    // Stored even when settingText_ holds back the notification, and before EN_CHANGE, so the
    // window text is current when the parent hears of it.
    StoreText(Text());
    if (settingText_) return;
    modified_ = true;
    Command(EN_CHANGE);
  }

  RECT FormattingRect() const {
    QRect r;
    if (line_) {
      QStyleOptionFrame opt;
      opt.initFrom(line_);
      opt.rect = line_->rect();
      r = line_->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line_);
    } else {
      r = plain_->viewport()->geometry();
    }
    // QRect::right() is the last pixel inside, while RECT::right is the first outside: a width of
    // 100 from 0 gives 99 and needs 100.
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  }

  // Asks the parent for the colours before each paint, as Windows does.
  void ApplyColors() {
    // The parent may cause another paint while it answers; the flag keeps that paint from asking
    // again.
    if (asking_) return;
    asking_ = true;
    // A disabled or read-only edit asks as a static control does.
    const bool editable = IsWindowEnabled(hwnd_) && !(Style() & ES_READONLY);
    ControlColors c;
    const bool alive = AskColors(editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, &c);
    asking_ = false;
    if (!alive) return;
    QWidget* w = line_ ? static_cast<QWidget*>(line_) : plain_;
    QPalette pal = w->palette();
    const QBrush base = c.backgroundGiven ? c.background : pal.brush(QPalette::Base);
    // Setting a palette schedules a repaint, which leads back here, so unchanged colours must end
    // the round.
    if (pal.color(QPalette::Text) == c.text && pal.brush(QPalette::Base) == base) return;
    pal.setColor(QPalette::Text, c.text);
    pal.setBrush(QPalette::Base, base);
    w->setPalette(pal);
  }

  // Adopt gives the widget to the window's widget, which then owns it; these are plain pointers to
  // it.
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  int limit_ = kDefaultLimit;
  bool settingText_ = false;
  bool modified_ = false;
  bool asking_ = false;
};

}  // namespace

void RegisterEditClass() { RegisterControlClass(WC_EDIT, Make<Edit>); }

}  // namespace qm::ui::detail
