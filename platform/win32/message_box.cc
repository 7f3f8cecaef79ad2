// The report's box: a dialog of the program's own that looks like the
// system's message box but always fits the work area of its monitor.
//
// The system's MessageBox lays out its text by rules of its own, which differ
// between Windows versions and Wine (Wine wraps a line at about a quarter of
// the screen's width), so no text handed to it can be sure to fit. This box
// is measured with the font it draws with: the message font of
// SystemParametersInfo, at the monitor's DPI; the lines that fit the work
// area are shown, and OK stays on the screen whatever the list.
//
// The box goes to the monitor the pointer is on (where the files were
// dropped) before it is measured and shown, and is laid out again whenever
// it comes to a monitor of another DPI, in the place of the dialog
// manager's scaling, which would stretch it past the work area.
#include "platform/message_box.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/box_layout.h"
#include "platform/win32/box_text.h"
#include "platform/win32/clipboard_owner.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

constexpr WORD kTextId = 0xFFFF;  // as the system's message box has it
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;

struct BoxContent {
  std::string report;  // in the ANSI code page, as the clipboard has it
  std::wstring caption;
  HFONT font = nullptr;
};

// The box's template: the box, its text and its OK button. Sizes and
// places are set when the box is laid out.
DialogTemplate BoxTemplate(const std::wstring& caption) {
  DialogTemplate words;
  AppendDword(words, kBoxStyle);
  AppendDword(words, 0);                       // extended style
  words.insert(words.end(), {2, 0, 0, 0, 0});  // two items; place and size
  words.insert(words.end(), {0, 0});           // no menu, the dialog class
  AppendText(words, caption);
  AppendItem(words, SS_LEFTNOWORDWRAP | SS_NOPREFIX, {0, 0, 0, 0}, kTextId, kStaticClass, L"");
  AppendItem(words, BS_DEFPUSHBUTTON | WS_TABSTOP, {0, 0, 0, 0}, IDOK, kButtonClass, L"OK");
  return words;
}

template <typename Function>
Function Lookup(const char* name) {
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

// The window's DPI, and the metrics at it, where Windows has the calls
// (Windows 10 version 1607 and later); the system's otherwise.
UINT DpiOf(HWND window) {
  if (const auto dpi_for_window = Lookup<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
    return dpi_for_window(window);
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

HFONT MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const auto for_dpi =
      Lookup<BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
  const bool known =
      for_dpi != nullptr
          ? for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != 0
          : ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0;
  return known ? ::CreateFontIndirectW(&metrics.lfMessageFont) : nullptr;
}

SIZE FrameSize(HWND box, UINT dpi) {
  RECT frame{0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_EXSTYLE));
  if (const auto for_dpi =
          Lookup<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi"))
    for_dpi(&frame, style, FALSE, ex_style, dpi);
  else
    ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The monitor the pointer is on: where the files were dropped.
HMONITOR MonitorUnderPointer() {
  POINT pointer{0, 0};
  ::GetCursorPos(&pointer);
  return ::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
}

RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT area{0, 0, 640, 480};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Puts the box on `monitor`, so that it takes that monitor's DPI.
void MoveOnto(HWND box, HMONITOR monitor) {
  const RECT area = WorkAreaOf(monitor);
  ::SetWindowPos(box, nullptr, area.left, area.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog manager would scale the box and its font when its DPI changes
// (Windows 10 version 1703 and later); the box lays itself out instead.
void LeaveDpiChangesToTheBox(HWND box) {
  constexpr int kDisableAll = 1;
  if (const auto set_behavior = Lookup<BOOL(WINAPI*)(HWND, int, int)>("SetDialogDpiChangeBehavior"))
    set_behavior(box, kDisableAll, kDisableAll);
}

int TextWidth(HDC dc, std::wstring_view text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Measures the box on `monitor` with the message font at `dpi` and lays it
// out (box_layout.h), centred on the monitor, or near `moved_to`.
void LayOut(HWND box, BoxContent& content, HMONITOR monitor, UINT dpi, const POINT* moved_to) {
  const HFONT previous_font = content.font;
  content.font = MessageFont(dpi);
  const HWND text = ::GetDlgItem(box, kTextId);
  const HWND ok = ::GetDlgItem(box, IDOK);
  for (HWND control : {text, ok})
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(content.font), FALSE);
  if (previous_font != nullptr) ::DeleteObject(previous_font);
  const HDC dc = ::GetDC(box);
  const HGDIOBJ previous =
      ::SelectObject(dc, content.font != nullptr ? static_cast<HGDIOBJ>(content.font)
                                                 : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW font{};
  ::GetTextMetricsW(dc, &font);
  BoxMetrics metrics;
  metrics.line_height = font.tmHeight;
  metrics.width_of = [dc](std::wstring_view line) { return TextWidth(dc, line); };
  metrics.frame = FrameSize(box, dpi);
  metrics.work_area = WorkAreaOf(monitor);
  const BoxLayout layout = LayOutBox(
      FromAnsiCodePage(content.report), metrics,
      [&content] { return ClipboardHoldsText(content.report); }, moved_to);
  ::SelectObject(dc, previous);
  ::ReleaseDC(box, dc);

  std::wstring shown;
  for (const std::wstring& each : layout.lines) {
    if (!shown.empty()) shown += L"\r\n";
    shown += each;
  }
  ::SetWindowTextW(text, shown.c_str());
  const auto move = [](HWND window, const RECT& place) {
    ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 FALSE);
  };
  move(text, layout.text);
  move(ok, layout.ok);
  move(box, layout.box);
  ::InvalidateRect(box, nullptr, TRUE);
}

INT_PTR CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      ::SetWindowLongPtrW(box, DWLP_USER, lparam);
      LeaveDpiChangesToTheBox(box);
      const HMONITOR monitor = MonitorUnderPointer();
      MoveOnto(box, monitor);
      LayOut(box, *reinterpret_cast<BoxContent*>(lparam), monitor, DpiOf(box), nullptr);
      ::MessageBeep(MB_OK);
      return TRUE;  // the focus goes to OK
    }
    case WM_DPICHANGED: {
      // Where the system would put the box at its new DPI: as near there
      // as the new monitor's work area allows.
      auto* content = reinterpret_cast<BoxContent*>(::GetWindowLongPtrW(box, DWLP_USER));
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      if (content == nullptr || suggested == nullptr) return FALSE;
      const POINT moved_to{suggested->left, suggested->top};
      LayOut(box, *content, ::MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST), HIWORD(wparam),
             &moved_to);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) ::EndDialog(box, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Only the one style the program uses: an OK button and no icon. Enter,
// Escape, OK and the close button all dismiss the box.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned /*style*/) {
  BoxContent content{text, FromAnsiCodePage(caption), nullptr};
  const DialogTemplate words = BoxTemplate(content.caption);
  const INT_PTR result = ::DialogBoxIndirectParamW(
      nullptr, reinterpret_cast<const DLGTEMPLATE*>(words.data()), static_cast<HWND>(owner),
      BoxProcedure, reinterpret_cast<LPARAM>(&content));
  if (content.font != nullptr) ::DeleteObject(content.font);
  if (result > 0) return static_cast<int>(result);
  // No box of its own could be made: the system's, with the whole text.
  return ::MessageBoxW(static_cast<HWND>(owner), FromAnsiCodePage(text).c_str(),
                       content.caption.c_str(), MB_OK);
}

}  // namespace tressik
