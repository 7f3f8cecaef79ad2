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

TEST(Win32Clipboard, HoldsTheTextByteForByteAndIsClosedAgain) {
  for (const std::string text : {"bmp\ntxt\n", "Drag files", "\n(null)\n"}) {
    EXPECT_TRUE(CopyTextToClipboard(text));
    EXPECT_EQ(ReadClipboardText(), text + '\0');
  }
}

}  // namespace
}  // namespace tressik
