// The report's box: a dialog of the program's own that looks like the
// system's message box but always fits the work area of its monitor.
//
// The system's MessageBox lays out its text by rules of its own, which differ
// between Windows versions and Wine (Wine wraps a line at about a quarter of
// the screen's width), so no text handed to it can be sure to fit. This box
// is measured with the font it draws with: the message font of
// SystemParametersInfo, at the monitor's DPI; the lines that fit the work
// area are shown, and OK stays on the screen whatever the list.
#include "platform/message_box.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/box_text.h"
#include "platform/win32/clipboard_owner.h"
#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

constexpr WORD kTextId = 0xFFFF;  // as the system's message box has it
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kButtonClass = 0x0080;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;

struct BoxContent {
  std::string report;  // in the ANSI code page, as the clipboard has it
  std::wstring caption;
  HFONT font = nullptr;
};

// An in-memory dialog template, in 16-bit words: the box, its text and its
// OK button. Each item starts on a 4-byte boundary; sizes and places are set
// when the box is laid out.
using DialogTemplate = std::vector<WORD>;

void AppendDword(DialogTemplate& words, DWORD value) {
  words.push_back(LOWORD(value));
  words.push_back(HIWORD(value));
}

void AppendText(DialogTemplate& words, const std::wstring& text) {
  for (wchar_t unit : text) words.push_back(static_cast<WORD>(unit));
  words.push_back(0);
}

void AppendItem(DialogTemplate& words, DWORD style, WORD id, WORD window_class,
                const std::wstring& text) {
  if (words.size() % 2 != 0) words.push_back(0);
  AppendDword(words, style | WS_CHILD | WS_VISIBLE);
  AppendDword(words, 0);                        // extended style
  words.insert(words.end(), {0, 0, 0, 0, id});  // place, size and id
  words.insert(words.end(), {0xFFFF, window_class});
  AppendText(words, text);
  words.push_back(0);  // no creation data
}

DialogTemplate BoxTemplate(const std::wstring& caption) {
  DialogTemplate words;
  AppendDword(words, kBoxStyle);
  AppendDword(words, 0);                       // extended style
  words.insert(words.end(), {2, 0, 0, 0, 0});  // two items; place and size
  words.insert(words.end(), {0, 0});           // no menu, the dialog class
  AppendText(words, caption);
  AppendItem(words, SS_LEFTNOWORDWRAP | SS_NOPREFIX, kTextId, kStaticClass, L"");
  AppendItem(words, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, kButtonClass, L"OK");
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

// The work area of the monitor the pointer is on: where the files were
// dropped.
RECT WorkArea() {
  POINT pointer{0, 0};
  ::GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor))
    return monitor.rcWork;
  RECT area{0, 0, 640, 480};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

int TextWidth(HDC dc, std::wstring_view text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Sizes and places the box, its text and its button, all in pixels: margins
// of one line's height, the OK button below the text, the whole centred in
// the work area.
void LayOut(HWND box, BoxContent& content) {
  const UINT dpi = DpiOf(box);
  content.font = MessageFont(dpi);
  const HWND text = ::GetDlgItem(box, kTextId);
  const HWND ok = ::GetDlgItem(box, IDOK);
  for (HWND control : {text, ok})
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(content.font), FALSE);
  const HDC dc = ::GetDC(box);
  const HGDIOBJ previous =
      ::SelectObject(dc, content.font != nullptr ? static_cast<HGDIOBJ>(content.font)
                                                 : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int line = std::max<int>(metrics.tmHeight, 1);
  const int margin = line;
  const int button_height = line * 7 / 4 + 2;
  const int button_width = std::max(TextWidth(dc, L"OK") + 2 * line, 6 * line);
  const RECT area = WorkArea();
  const SIZE frame = FrameSize(box, dpi);
  const int area_width = static_cast<int>(area.right - area.left);
  const int area_height = static_cast<int>(area.bottom - area.top);

  BoxRoom room;
  room.lines = (area_height - static_cast<int>(frame.cy) - 3 * margin - button_height) / line;
  room.width = std::max(area_width * 3 / 4 - static_cast<int>(frame.cx) - 2 * margin, button_width);
  const std::vector<std::wstring> lines = FitReportLines(
      FromAnsiCodePage(content.report), room,
      [dc](std::wstring_view shown) { return TextWidth(dc, shown); },
      [&content] { return ClipboardHoldsText(content.report); });
  std::wstring shown;
  int text_width = 0;
  for (const std::wstring& each : lines) {
    if (!shown.empty()) shown += L"\r\n";
    shown += each;
    text_width = std::max(text_width, TextWidth(dc, each));
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(box, dc);

  const int text_height = static_cast<int>(lines.size()) * line;
  const int client_width = std::max(text_width, button_width) + 2 * margin;
  const int client_height = margin + text_height + margin + button_height + margin;
  ::SetWindowTextW(text, shown.c_str());
  ::MoveWindow(text, margin, margin, text_width, text_height, FALSE);
  ::MoveWindow(ok, (client_width - button_width) / 2, 2 * margin + text_height, button_width,
               button_height, FALSE);
  const int width = client_width + frame.cx;
  const int height = client_height + frame.cy;
  ::MoveWindow(box, area.left + std::max((area_width - width) / 2, 0),
               area.top + std::max((area_height - height) / 2, 0), width, height, FALSE);
}

INT_PTR CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      LayOut(box, *reinterpret_cast<BoxContent*>(lparam));
      ::MessageBeep(MB_OK);
      return TRUE;  // the focus goes to OK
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
