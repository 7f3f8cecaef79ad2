// Without a desktop the message box is standard output: the text alone, byte
// for byte; the run goes on to its end whatever became of the writing.
#include "platform/message_box.h"

#include "platform/posix/standard_output.h"

namespace tressik {

int MessageBoxA(void* /*owner*/, const char* text, const char* /*caption*/, unsigned /*style*/) {
  WriteToStandardOutput(text);
  return 1;  // OK
}

}  // namespace tressik
