/*
 * Defines the shell's shared pointers, initially null, and its cancel flag.
 */
#include "shell/ShellGlobals.h"

CMainFrame* g_pMainFrame = nullptr;
CAssemblyOpenglView* g_pMainGLView = nullptr;
CLoginWnd* g_pLoginWnd = nullptr;
std::atomic<bool> g_cancelModelDisplay{false};
