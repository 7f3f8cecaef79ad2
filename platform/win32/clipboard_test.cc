// The copy through the real clipboard calls, read back as another program
// would read it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "report/clipboard_copy.h"

namespace tressik {
namespace {

// The clipboard's CF_TEXT with its terminating NUL; "<none>" when it has none.
std::string ReadClipboardText() {
  if (!::OpenClipboard(nullptr)) return "<closed>";
  std::string text = "<none>";
  if (HANDLE memory = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(memory))) {
      text.assign(bytes, std::char_traits<char>::length(bytes) + 1);
      ::GlobalUnlock(memory);
    }
  }
  ::CloseClipboard();
  return text;
}

// The clipboard's CF_UNICODETEXT with its terminating NUL; u"<none>" when it
// has none.
std::u16string ReadClipboardUnicodeText() {
  if (!::OpenClipboard(nullptr)) return u"<closed>";
  std::u16string text = u"<none>";
  if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(::GlobalLock(memory))) {
      text.assign(units, std::char_traits<char16_t>::length(units) + 1);
      ::GlobalUnlock(memory);
    }
  }
  ::CloseClipboard();
  return text;
}

// The Unicode text is what the text says in the ANSI code page, 1252 here,
// not what the clipboard's locale would make of it.
TEST(Win32Clipboard, HoldsTheTextByteForByteBesideItsUnicodeTextAndIsClosedAgain) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are for code page 1252";
  const std::pair<std::string, std::u16string> cases[] = {
      {"bmp\ntxt\n", u"bmp\ntxt\n"},
      {"Drag files", u"Drag files"},
      {"\n(null)\n", u"\n(null)\n"},
      {"\xe9t\xe9\n\x80\n", u"\u00e9t\u00e9\n\u20ac\n"},
  };
  for (const auto& [text, units] : cases) {
    EXPECT_TRUE(CopyTextToClipboard(text));
    EXPECT_EQ(ReadClipboardText(), text + '\0');
    EXPECT_EQ(ReadClipboardUnicodeText(), units + u'\0') << text;
  }
}

}  // namespace
}  // namespace tressik
