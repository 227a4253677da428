#pragma once
// The HTML view window (class WC_HTMLVIEW): shows local HTML pages with
// their relative images and links, in the page's own character set. No
// script runs and nothing is fetched from the network.
#include "platform/ui/ControlsApi.h"

// lParam: the page, a UTF-8 file path (a '\' is a separator) or a file:
// URL, with an optional #fragment. TRUE when the page was shown. A path
// that is not a local file is refused (FALSE) and the page stays.
constexpr UINT HVM_NAVIGATE = WM_USER + 0x300;
// Copies the address of the page shown (wParam: buffer size, lParam: the
// buffer); returns the bytes copied.
constexpr UINT HVM_GETLOCATION = WM_USER + 0x301;

// WM_NOTIFY codes to the owner.
constexpr UINT HVN_FIRST = NotifyCode(-3000);
// A link was clicked; a non-zero result cancels following it.
constexpr UINT HVN_BEFORENAVIGATE = HVN_FIRST - 1;
// A page was shown.
constexpr UINT HVN_NAVIGATECOMPLETE = HVN_FIRST - 2;

struct NMHTMLVIEW {
  NMHDR hdr;
  const char* url = nullptr;  // UTF-8: a file path for local pages, else the URL as written
};
