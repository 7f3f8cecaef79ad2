// Without a desktop the message box is standard output.
#include "platform/posix/message_box.h"

#include "platform/posix/standard_output.h"

namespace tressik::posix {

int MessageBoxA(void* /*owner*/, const char* text, const char* /*caption*/, unsigned /*style*/) {
  WriteToStandardOutput(text);
  return 1;  // OK
}

}  // namespace tressik::posix
