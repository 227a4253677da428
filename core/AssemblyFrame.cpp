/*
 * Defines the global frame pointer, null until start-up sets it.
 */
#include "core/AssemblyFrame.h"

CAssemblyFrame* g_pAssemblyFrame = nullptr;
