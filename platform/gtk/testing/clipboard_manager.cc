// A stand-in for a clipboard manager on X11, for the tests.
// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include "platform/gtk/testing/clipboard_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

namespace tressik {
namespace {

// Plays an X11 clipboard manager for the tests. StartClipboardManager takes the CLIPBOARD_MANAGER
// selection on a display connection of its own and hands that connection to a thread running
// Serve, which reacts only to SAVE_TARGETS requests. For each such request it fetches CLIPBOARD's
// text/plain bytes into `saved` and answers as `answer_with` says. StopClipboardManager sets
// `stopping`, joins the thread, which closes the display, and returns `saved`. Only `stopping` is
// atomic, so `saved` is read only after the join.
std::thread manager;
std::atomic<bool> stopping{false};
ManagerAnswer answer_with = ManagerAnswer::kSaved;
std::string saved;

// Waits up to five seconds for the answer to a conversion into `window`.
bool AwaitConversion(Display* display, Window window, XEvent& answer) {
  // Polling in 20 ms steps lets a missing answer give up after five seconds instead of blocking
  // the serving thread, and XCheckTypedWindowEvent leaves other events queued.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (XCheckTypedWindowEvent(display, window, SelectionNotify, &answer)) return true;
    pollfd readable = {ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, 20);
  }
  return false;
}

// Fetches the clipboard's plain text into `saved`.
void Fetch(Display* display, Window window, const XSelectionRequestEvent& request) {
  const Atom into = XInternAtom(display, "TRESSIK_SAVED", False);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False),
                    XInternAtom(display, "text/plain", False), into, window, request.time);
  XEvent answer;
  if (AwaitConversion(display, window, answer) && answer.xselection.property == into) {
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* bytes = nullptr;
    // LONG_MAX / 4 asks for the whole property, because the length is counted in 32-bit units;
    // True deletes the property once it is read.
    if (XGetWindowProperty(display, window, into, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                           &format, &count, &left, &bytes) == Success &&
        bytes != nullptr) {
      saved.assign(reinterpret_cast<const char*>(bytes), count);
      XFree(bytes);
    }
  }
}

// Fetches the clipboard's plain text, then tells the program that asked
// whether its clipboard is saved, as told.
void Save(Display* display, Window window, const XSelectionRequestEvent& request) {
  // kNone still fetches, so a test can read the bytes while the requester never gets a reply.
  if (answer_with != ManagerAnswer::kRefused) Fetch(display, window, request);
  if (answer_with == ManagerAnswer::kNone) return;
  XEvent reply = {};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // A refusal names no property.
  reply.xselection.property = answer_with == ManagerAnswer::kSaved ? request.property : None;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

void Serve(Display* display, Window window) {
  const Atom save_targets = XInternAtom(display, "SAVE_TARGETS", False);
  // `stopping` is checked at least every 20 ms, which bounds how long Stop's join waits.
  while (!stopping) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest && event.xselectionrequest.target == save_targets) {
        Save(display, window, event.xselectionrequest);
      }
    }
    pollfd readable = {ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, 20);
  }
  XCloseDisplay(display);
}

}  // namespace

bool StartClipboardManager(ManagerAnswer answer) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  XSetSelectionOwner(display, selection, window, CurrentTime);
  // Setting the owner reports no failure, so the owner is read back; if another program keeps the
  // selection, Start fails.
  if (XGetSelectionOwner(display, selection) != window) {
    XCloseDisplay(display);
    return false;
  }
  // These are set before the thread is created, and creating a std::thread makes them visible to
  // it.
  saved.clear();
  answer_with = answer;
  stopping = false;
  manager = std::thread(Serve, display, window);
  return true;
}

std::string StopClipboardManager() {
  // With no running thread, this returns what the last run saved, or "" if none ran.
  if (!manager.joinable()) return saved;
  stopping = true;
  manager.join();
  return saved;
}

}  // namespace tressik
