// A virtual mouse on a wlroots compositor, for the tests.
#include "platform/gtk/testing/virtual_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace tressik {
namespace {

// The two interfaces of wlr-virtual-pointer-unstable-v1, version 1, written
// out as wayland-scanner would make them from the protocol's XML, which
// Debian ships with no package that the tests otherwise need. Only requests
// are used, and only these: create_virtual_pointer, motion_absolute, button,
// frame and the destructors.
extern const wl_interface kVirtualPointerInterface;

// These are per-argument type tables. Requests with no object or new_id argument use these nulls,
// five of them to cover motion_absolute's five arguments.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
// For "?on": a seat that may be null, then the id of the new virtual pointer.
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointerInterface};

// The request opcodes are the array positions: 0 creates a pointer and 1 destroys the manager.
// These are the numbers OpenVirtualPointer and CloseVirtualPointer pass.
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

// Each value is the opcode of the request at that position in kPointerRequests, so the two must
// keep the same order.
enum PointerRequest : uint32_t {
  kMotion,
  kMotionAbsolute,
  kButton,
  kAxis,
  kFrame,
  kAxisSource,
  kAxisStop,
  kAxisDiscrete,
  kDestroy,
};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                               kPointerRequests,          0, nullptr};

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

// Binds the first seat announced and every manager announced, keeping the last. Both land in the
// Globals that OpenVirtualPointer passes as data.
void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  Globals* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kManagerInterface.name) == 0) {
    globals->manager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
  }
}

void Withdraw(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {Announce, Withdraw};

// Milliseconds of the steady clock, cut to 32 bits like the protocol's time arguments. The value
// wraps about every 49.7 days.
uint32_t Now() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The roundtrip sends the queued requests and waits until the compositor has handled them. It is
// negative when the connection failed.
bool Flush(VirtualPointer& mouse) { return wl_display_roundtrip(mouse.display) >= 0; }

}  // namespace

VirtualPointer OpenVirtualPointer(const std::string& socket) {
  VirtualPointer mouse;
  mouse.display = wl_display_connect(socket.c_str());
  if (mouse.display == nullptr) return mouse;
  wl_registry* registry = wl_display_get_registry(mouse.display);
  mouse.registry = reinterpret_cast<wl_proxy*>(registry);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  // A single roundtrip is enough: the registry announces its globals in reply, and Announce binds
  // them before the roundtrip returns.
  wl_display_roundtrip(mouse.display);
  mouse.seat = reinterpret_cast<wl_proxy*>(globals.seat);
  mouse.manager = globals.manager;
  // Without a seat or manager, the connection stays open with no pointer, so CloseVirtualPointer
  // is still needed.
  if (mouse.seat == nullptr || mouse.manager == nullptr) return mouse;
  // Opcode 0, create_virtual_pointer, on the seat; nullptr fills the slot of the new id.
  mouse.pointer = wl_proxy_marshal_constructor(mouse.manager, 0, &kVirtualPointerInterface,
                                               mouse.seat, nullptr);
  if (!Flush(mouse)) mouse.pointer = nullptr;
  return mouse;
}

bool Click(VirtualPointer& mouse, int x, int y, int width, int height) {
  if (mouse.pointer == nullptr) return false;
  // The client learns where the pointer is before the button goes down: a
  // press sent in the same breath could reach it first.
  wl_proxy_marshal(mouse.pointer, kMotionAbsolute, Now(), static_cast<uint32_t>(x),
                   static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                   static_cast<uint32_t>(height));
  wl_proxy_marshal(mouse.pointer, kFrame);
  if (!Flush(mouse)) return false;
  // Waits 150 ms for the motion to reach the client before the press. The button is then held 50
  // ms before it is released.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  wl_proxy_marshal(mouse.pointer, kButton, Now(), uint32_t{BTN_LEFT}, uint32_t{1});  // pressed
  wl_proxy_marshal(mouse.pointer, kFrame);
  if (!Flush(mouse)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  wl_proxy_marshal(mouse.pointer, kButton, Now(), uint32_t{BTN_LEFT}, uint32_t{0});  // released
  wl_proxy_marshal(mouse.pointer, kFrame);
  return Flush(mouse);
}

// Each object's destroy request is queued before its proxy is freed. The last roundtrip sends them
// all before the disconnect.
void CloseVirtualPointer(VirtualPointer& mouse) {
  if (mouse.pointer != nullptr) {
    wl_proxy_marshal(mouse.pointer, kDestroy);
    wl_proxy_destroy(mouse.pointer);
  }
  if (mouse.manager != nullptr) {
    wl_proxy_marshal(mouse.manager, 1);  // destroy
    wl_proxy_destroy(mouse.manager);
  }
  if (mouse.seat != nullptr) wl_proxy_destroy(mouse.seat);
  if (mouse.registry != nullptr) wl_proxy_destroy(mouse.registry);
  if (mouse.display != nullptr) {
    wl_display_roundtrip(mouse.display);
    wl_display_disconnect(mouse.display);
  }
  // Everything is reset to null, so a second call does nothing and Click returns false.
  mouse = VirtualPointer();
}

}  // namespace tressik
