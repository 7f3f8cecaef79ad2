// Dialog templates, word by word.
#include "platform/win32/dialog_template.h"

namespace tressik {

void AppendDword(DialogTemplate& words, DWORD value) {
  words.push_back(LOWORD(value));
  words.push_back(HIWORD(value));
}

void AppendText(DialogTemplate& words, const std::wstring& text) {
  for (wchar_t unit : text) words.push_back(static_cast<WORD>(unit));
  words.push_back(0);
}

void AppendItem(DialogTemplate& words, DWORD style, const short (&place)[4], WORD id,
                WORD window_class, const std::wstring& text) {
  if (words.size() % 2 != 0) words.push_back(0);
  AppendDword(words, style | WS_CHILD | WS_VISIBLE);
  AppendDword(words, 0);  // extended style
  for (short value : place) words.push_back(static_cast<WORD>(value));
  words.insert(words.end(), {id, 0xFFFF, window_class});
  AppendText(words, text);
  words.push_back(0);  // no creation data
}

}  // namespace tressik
