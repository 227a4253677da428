// Sending, posting and retrieving messages; the message loop on Qt's event
// loop; nested modal loops; timers per window and id.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "platform/win/WinInternal.h"

namespace qm::win::detail {

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x5A1);
// One condition variable serves every waiting sender, so notify_all wakes them all and each checks
// the done flag of its own CrossSend under s.mu.
std::condition_variable_any g_crossDone;

QElapsedTimer& Clock() {
  static QElapsedTimer t;
  // The initialiser of this static starts the timer exactly once, on the first call, so ticks
  // count from first use and not from system start.
  static bool started = (t.start(), true);
  (void)started;
  return t;
}
}  // namespace

// The cast drops the upper bits of Qt's 64-bit count, so the value wraps after about 49.7 days;
// compare two times by unsigned subtraction.
DWORD Now() { return static_cast<DWORD>(Clock().elapsed()); }

Host::Host() = default;

// Without an application object this does nothing, so callers must still check s.host. The first
// call that succeeds makes its own thread the main thread for every later OnMainThread check.
void EnsureHost() {
  State& s = S();
  if (s.host) return;
  if (!QCoreApplication::instance()) return;
  s.mainThread = std::this_thread::get_id();
  s.host = new Host;
  s.host->moveToThread(QCoreApplication::instance()->thread());
  Now();
}

// Many wakes collapse into one queued event, because only the caller that turns wakePending from
// false to true posts it.
void Wake() {
  State& s = S();
  if (!s.host) return;
  if (!s.wakePending.exchange(true)) QCoreApplication::postEvent(s.host, new QEvent(kWakeEvent));
}

// True when the innermost waiter was entered at the present procedure depth. A GetMessage waiting
// at depth 0 pushes 0; if a window procedure then runs a Qt loop of its own, procDepth is 1, the
// two differ, and Host::customEvent has to dispatch the messages itself.
static bool GetterWaitingHere() {
  State& s = S();
  return !s.waiters.empty() && s.waiters.back() == s.procDepth;
}

void Host::customEvent(QEvent* e) {
  if (e->type() != kWakeEvent) return;
  State& s = S();
  // Cleared before dispatching, so that a message queued by a window procedure meanwhile posts a
  // fresh event instead of being left without one.
  s.wakePending = false;
  if (GetterWaitingHere()) return;  // that GetMessage fetches the messages itself
  DispatchPending();
}

// A tick only sets a flag here; Fetch makes the WM_TIMER from it. Ticks that arrive before the
// message is taken therefore merge into one. Ids not found in the table are handed to the hover
// timer code.
void Host::timerEvent(QTimerEvent* e) {
  State& s = S();
  bool found = false;
  {
    std::lock_guard lock(s.mu);
    for (auto& t : s.timers)
      if (t.qtId == e->timerId()) {
        t.fired = true;
        found = true;
      }
  }
  if (!found) HoverTimerFired(e->timerId());
  Wake();
}

LRESULT CallProc(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (!proc) return DefWindowProc(h, m, wp, lp);
  State& s = S();
  ++s.procDepth;
  // The destructor lowers the depth after the procedure has returned, and also when it leaves by
  // an exception. A count left too high would keep BuryWidgets from ever deleting anything.
  struct Dec {
    ~Dec() { --S().procDepth; }
  } dec;
  return proc(h, m, wp, lp);
}

void Enqueue(const MSG& m) {
  State& s = S();
  {
    std::lock_guard lock(s.mu);
    // Mouse moves coalesce, as on Windows: a move that has not been
    // retrieved yet gives way to the newer one.
    if (m.message == WM_MOUSEMOVE && (m.lPrivate & kRawMouse) && !s.queue.empty()) {
      // Only the last entry is compared, so a move is never merged across a click or key queued in
      // between; a change of wParam also keeps both moves.
      MSG& last = s.queue.back();
      if (last.message == WM_MOUSEMOVE && (last.lPrivate & kRawMouse) && last.hwnd == m.hwnd &&
          last.wParam == m.wParam) {
        last = m;
        return;
      }
    }
    s.queue.push_back(m);
  }
  Wake();
}

// Paints and timer ticks are not in this queue, since Fetch derives them from the windows and
// timers. Messages for child windows stay, as the handle must match exactly.
void RemoveQueuedFor(HWND h) {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [h](const MSG& m) { return m.hwnd == h; }),
                s.queue.end());
}

static void RunCrossSends() {
  State& s = S();
  for (;;) {
    CrossSend* cs = nullptr;
    {
      std::lock_guard lock(s.mu);
      if (s.crossSends.empty()) return;
      cs = s.crossSends.front();
      s.crossSends.pop_front();
    }
    // The lock is released here because the window procedure may send or post messages itself. The
    // CrossSend lives on the sender's stack and stays valid, since a sender whose request has left
    // the queue waits for done.
    LRESULT r = SendMessage(cs->hwnd, cs->msg, cs->wp, cs->lp);
    {
      std::lock_guard lock(s.mu);
      cs->result = r;
      // Once done is set and the lock is released the sender may return, so cs must not be touched
      // after this block.
      cs->done = true;
    }
    g_crossDone.notify_all();
  }
}

// The filter accepts the window itself and its descendants. A range of 0 to 0 means all messages;
// otherwise both ends are included.
static bool Matches(const MSG& m, HWND filter, UINT mn, UINT mx) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (mn == 0 && mx == 0) return true;
  return m.message >= mn && m.message <= mx;
}

// The next message for this thread, in Win32 priority: sent messages from
// other threads are run, then posted and input messages in order, then
// the quit request, then paints, then timer ticks.
static bool Fetch(MSG* out, HWND filter, UINT mn, UINT mx, bool remove) {
  State& s = S();
  // Done before the lock is taken, because this calls window procedures.
  RunCrossSends();
  std::lock_guard lock(s.mu);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!Matches(*it, filter, mn, mx)) continue;
    *out = *it;
    if (remove) s.queue.erase(it);
    return true;
  }
  // The message range is not consulted, so a caller that waits for a few messages only still sees
  // the quit. A window filter does hold it back.
  if (s.quitPosted && !filter) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(s.quitCode);
    out->time = Now();
    if (remove) s.quitPosted = false;
    return true;
  }
  // Paints: the lowest handle first (parents are created before children).
  Window* paint = nullptr;
  for (auto& [k, w] : s.windows) {
    if (w->invalid.isEmpty() || w->destroying || !w->visible) continue;
    MSG m;
    m.hwnd = w->handle;
    m.message = WM_PAINT;
    if (!Matches(m, filter, mn, mx)) continue;
    if (!paint || w->handle < paint->handle) paint = w.get();
  }
  // The remove argument makes no difference to a paint: the invalid region itself stands for the
  // message, which comes up again until the region is emptied.
  if (paint) {
    *out = MSG{};
    out->hwnd = paint->handle;
    out->message = WM_PAINT;
    out->time = Now();
    return true;
  }
  for (auto& t : s.timers) {
    if (!t.fired) continue;
    MSG m;
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    if (!Matches(m, filter, mn, mx)) continue;
    *out = MSG{};
    out->hwnd = t.hwnd;
    out->message = WM_TIMER;
    out->wParam = t.id;
    // The callback travels in lParam, where DispatchMessage looks for it.
    out->lParam = reinterpret_cast<LPARAM>(t.proc);
    out->time = Now();
    if (remove) t.fired = false;
    return true;
  }
  return false;
}

static void NoteRetrieved(const MSG& m) {
  State& s = S();
  s.lastMsgTime = m.time;
  // A point of 0,0 counts as no position, so paints and timer ticks made by Fetch leave the last
  // known position alone.
  s.lastMsgPos = m.pt.x || m.pt.y ? MAKELONG(m.pt.x, m.pt.y) : s.lastMsgPos;
}

void DispatchPending() {
  State& s = S();
  if (!OnMainThread()) return;
  MSG m;
  // The limit keeps a steady flow of messages from starving Qt's own events.
  int budget = 2000;
  while (budget-- > 0 && Fetch(&m, nullptr, 0, 0, true)) {
    if (m.message == WM_QUIT) {
      // Nobody runs GetMessage: end Qt's loops instead.
      QCoreApplication::exit(static_cast<int>(m.wParam));
      return;
    }
    CookInput(&m);
    NoteRetrieved(m);
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // After 2000 messages the counter ends at -1. If the queue runs dry on the 2000th try it ends at
  // 0, and the spare wake finds nothing to do.
  if (budget <= 0) Wake();  // more left: go on after Qt's own events
  (void)s;
}

void BuryWidgets() {
  State& s = S();
  // Widgets are deleted only when no window procedure and no widget event handler is on the stack,
  // since one of those may belong to the widget.
  if (s.graveyard.empty() || s.procDepth > 0 || s.widgetEventDepth > 0) return;
  std::vector<QPointer<QWidget>> dead;
  // Swapped out first, so that a destructor which buries another widget adds to the emptied list
  // and not to the one being walked.
  dead.swap(s.graveyard);
  for (auto& w : dead) delete w.data();  // null when Qt deleted it already
}

void KillTimersOf(HWND h) {
  State& s = S();
  std::vector<int> ids;
  {
    std::lock_guard lock(s.mu);
    for (auto it = s.timers.begin(); it != s.timers.end();) {
      if (it->hwnd == h) {
        ids.push_back(it->qtId);
        it = s.timers.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (s.host)
    for (int id : ids) s.host->StopTimer(id);
}

}  // namespace qm::win::detail

using namespace qm::win::detail;

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProc(proc, hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  if (!OnMainThread()) {
    if (!IsWindow(h) || !s.host) return 0;
    // This lives on the stack and the queue holds only its address, so the function must not
    // return while the main thread may still use it.
    CrossSend cs{h, msg, wParam, lParam};
    std::unique_lock lock(s.mu);
    s.crossSends.push_back(&cs);
    Wake();
    while (!cs.done) {
      // The wait is cut into 50 ms slices so that the window check below is repeated even when no
      // notification comes.
      g_crossDone.wait_for(lock, std::chrono::milliseconds(50));
      if (!cs.done && !IsWindow(h)) {  // the window went away while we waited
        auto it = std::find(s.crossSends.begin(), s.crossSends.end(), &cs);
        // Only a request still in the queue can be withdrawn. If it is gone from there, the main
        // thread is already working on it and will write the result, so the wait goes on.
        if (it != s.crossSends.end()) {
          s.crossSends.erase(it);
          return 0;
        }
      }
    }
    return cs.result;
  }
  Window* w = Find(h);
  if (!w) return 0;
  RunCrossSends();
  return CallProc(w->proc, h, msg, wParam, lParam);
}

// A null window is accepted; such a message reaches whoever calls GetMessage, while
// DispatchMessage drops it. Before the host exists nothing can be posted.
BOOL PostMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  if (h && !IsWindow(h)) return FALSE;
  if (!s.host) return FALSE;
  MSG m;
  m.hwnd = h;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  Enqueue(m);
  return TRUE;
}

// This sets a flag and queues nothing, so messages posted earlier are still delivered first. Two
// calls before the quit is retrieved give one WM_QUIT with the later code.
void PostQuitMessage(int exitCode) {
  State& s = S();
  {
    std::lock_guard lock(s.mu);
    s.quitPosted = true;
    s.quitCode = exitCode;
  }
  Wake();
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT mn, UINT mx) {
  State& s = S();
  if (!msg || !QCoreApplication::instance() || !OnMainThread()) return FALSE;
  EnsureHost();
  for (;;) {
    if (Fetch(msg, hwnd, mn, mx, true)) {
      CookInput(msg);
      NoteRetrieved(*msg);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    BuryWidgets();
    // The recorded depth tells Host::customEvent to leave new messages in the queue for this loop.
    s.waiters.push_back(s.procDepth);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    s.waiters.pop_back();
    // EndModalLoop's wake brings processEvents back to this test. The empty message has no window,
    // so translating and dispatching it does nothing.
    if (!s.modalLoops.empty() && s.modalLoops.back()->ended) {
      *msg = MSG{};  // lets the modal loop see that it was ended
      return TRUE;
    }
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT mn, UINT mx, UINT removeMsg) {
  if (!msg || !OnMainThread()) return FALSE;
  State& s = S();
  s.waiters.push_back(s.procDepth);
  // Qt's waiting events are handled first, without blocking, so that input they carry is in the
  // queue before the look.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  s.waiters.pop_back();
  if (!Fetch(msg, hwnd, mn, mx, (removeMsg & PM_REMOVE) != 0)) return FALSE;
  if (removeMsg & PM_REMOVE) {
    CookInput(msg);
  } else if (TakeKeyModifiers(msg, false); msg->lPrivate & kRawMouse) {
    // A look without taking: the client point, no hit test yet.
    msg->lPrivate = 0;
    // Only the caller's copy is changed; the queued message keeps its raw mark and is cooked when
    // it is taken.
    POINT p = msg->pt;
    ScreenToClient(msg->hwnd, &p);
    msg->lParam = MAKELPARAM(p.x, p.y);
  }
  NoteRetrieved(*msg);
  return TRUE;
}

// The wait also ends on Qt events that produce no message, so TRUE does not promise that one is
// there.
BOOL WaitMessage() {
  State& s = S();
  MSG m;
  if (Fetch(&m, nullptr, 0, 0, false)) return TRUE;
  s.waiters.push_back(s.procDepth);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  s.waiters.pop_back();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->lPrivate) {
    MSG c = *msg;
    c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character belonging to the key is carried in lPrivate; a key with 0 there yields no
    // character message.
    c.wParam = msg->lPrivate;
    c.lPrivate = 0;
    // The character comes next, before anything queued after the key.
    State& s = S();
    {
      std::lock_guard lock(s.mu);
      s.queue.push_front(c);
    }
    Wake();
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  // With 4 validations before the call and still 4 after it, the procedure validated nothing and
  // the region is cleared. With 5 it did, and whatever is invalid now was added since.
  unsigned before = 0;
  if (msg->message == WM_PAINT) {
    std::lock_guard lock(S().mu);
    before = w->validations;
  }
  LRESULT r = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A procedure that did not validate would get WM_PAINT forever; what it
    // invalidated anew while painting stays.
    if (Window* pw = Find(msg->hwnd)) {
      std::lock_guard lock(S().mu);
      if (pw->validations == before) pw->invalid = QRegion();
    }
  }
  return r;
}

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  State& s = S();
  std::lock_guard lock(s.mu);
  std::string key = name;
  // Names are compared without regard to ASCII case, so "Abc" and "ABC" share one number; other
  // bytes stay as they are.
  for (auto& c : key) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  auto it = s.registered.find(key);
  if (it != s.registered.end()) return it->second;
  UINT v = s.nextRegistered++;
  s.registered[key] = v;
  return v;
}

DWORD GetMessageTime() { return S().lastMsgTime; }
DWORD GetMessagePos() { return S().lastMsgPos; }
DWORD GetTickCount() { return Now(); }
void Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  State& s = S();
  if (!h || !OnMainThread() || !Find(h)) return 0;
  EnsureHost();
  if (elapseMs < 10) elapseMs = 10;  // the system's minimum
  int oldQt = 0;
  {
    std::lock_guard lock(s.mu);
    for (auto& t : s.timers)
      if (t.hwnd == h && t.id == id) {
        oldQt = t.qtId;
        t.qtId = s.host->StartTimer(static_cast<int>(elapseMs));
        t.proc = proc;
        // A tick of the old interval that was not retrieved yet is dropped.
        t.fired = false;
        break;
      }
    if (!oldQt) {
      Timer t;
      t.hwnd = h;
      t.id = id;
      t.proc = proc;
      t.qtId = s.host->StartTimer(static_cast<int>(elapseMs));
      s.timers.push_back(t);
    }
  }
  if (oldQt) s.host->StopTimer(oldQt);
  // The timer stays in the table under id 0; 1 is returned only because 0 would mean failure.
  return id ? id : 1;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
  State& s = S();
  int qt = 0;
  {
    std::lock_guard lock(s.mu);
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
      if (it->hwnd == h && it->id == id) {
        qt = it->qtId;
        s.timers.erase(it);
        break;
      }
    // A WM_TIMER posted already goes too.
  }
  // Zero means that no such timer was found, in which case the host may not even exist yet.
  if (!qt) return FALSE;
  s.host->StopTimer(qt);
  return TRUE;
}

namespace qm::win {

int RunMessageLoop() {
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

// Returns the code given to EndModalLoop, or -1 when a quit request ended the loop. An owner that
// was disabled already is left so at the end, which keeps nested loops on one owner in order.
int RunModalLoop(HWND owner) {
  State& s = S();
  ModalLoop loop;
  s.modalLoops.push_back(&loop);
  // The owner takes no input while the loop runs, as under a modal dialog.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  MSG m;
  int result = -1;
  for (;;) {
    // Tested before each GetMessage, so a loop ended by the message just dispatched does not wait
    // for another.
    if (loop.ended) {
      result = loop.code;
      break;
    }
    if (!GetMessage(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the outer loop
      result = -1;
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  s.modalLoops.erase(std::find(s.modalLoops.begin(), s.modalLoops.end(), &loop));
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  return result;
}

// Only the innermost loop ends. A second call before that loop has returned hits the same one and
// replaces its code.
void EndModalLoop(int returnCode) {
  State& s = S();
  if (s.modalLoops.empty()) return;
  ModalLoop* l = s.modalLoops.back();
  l->ended = true;
  l->code = returnCode;
  Wake();
}

int ModalLoopDepth() { return static_cast<int>(S().modalLoops.size()); }

void PumpMessages() {
  if (!OnMainThread()) return;
  EnsureHost();
  // Dispatching can post new Qt events and these new messages, so several rounds are run; the
  // fixed number keeps work that renews itself from holding the caller forever.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not deliver deferred deletes, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BuryWidgets();
    DispatchPending();
  }
}

}  // namespace qm::win
