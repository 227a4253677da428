/*
 * Defines the shared view pointer, null at first, so callers test it.
 */
#include "core/MainView.h"

IMainView* g_pMainView = nullptr;
