#pragma once
// The shell's program-wide pointers. Each is set by the object it names (or
// by the start-up that publishes it) and cleared when that object goes;
// tests put their own in with qm::ScopedOverride (core/ScopedOverride.h).
#include <atomic>

class CMainFrame;
class CLoginWnd;
class CAssemblyOpenglView;

// The main frame, published at the end of start-up; null before and after.
extern CMainFrame* g_pMainFrame;
// The main frame's main 3-D view, published with it.
extern CAssemblyOpenglView* g_pMainGLView;
// The login window while it is open.
extern CLoginWnd* g_pLoginWnd;
// Set on the main thread to stop the worker that displays a model's parts
// behind the splash; the worker reads it after each part.
extern std::atomic<bool> g_cancelModelDisplay;
