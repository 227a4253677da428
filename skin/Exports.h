#pragma once
// The engine's entry points for plugin libraries and hosts, exported by name
// from the program file (which is linked with -rdynamic). The decorated names
// of the original interface are kept through asm labels; the ELF linker
// reads "name@N" as the symbol "name" of version "N", which is how `nm -D`
// lists it and how dlvsym(handle, "name", "N") finds it.
#include <cstdint>

#include "skin/WindowManager.h"

class duResManager;

// What C++ callers use; Exports.cpp defines the decorated exports beside
// them (an asm-labelled name cannot be called from another file).
extern "C" {
// The factory of the built-in control types: a new bare control of the type,
// or 0 with a null control.
BOOL duCreateObject(const char* type, duPlugin** out);
duWindowManager* duLoadStyle(const char* path);
// A wide (UTF-32 on this system) path, converted to UTF-8.
duWindowManager* duLoadStyleW(const wchar_t* path);
duResManager* duGetResManager();
UINT duGetUnionTimerId();
BOOL duDrawByStyle(const char* styleGroup, HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, int state,
                   const char* text);
duWindowManager* duGetWinManager();
}

// The names every control class of the engine is made under, in the order
// the factory knows them.
extern const char* const kBuiltInControlTypes[];
extern const int kBuiltInControlTypeCount;
