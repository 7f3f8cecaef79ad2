// The keeper on Wayland: the selection, served through wlr-data-control,
// with the same types and bytes as the desktop module. A compositor without
// that protocol (GNOME's) keeps copied text itself.
#include "platform/gtk/wayland_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/gtk/clipboard_text.h"
#include "platform/gtk/data_control_protocol.h"

namespace tressik {
namespace {

// A reader that takes nothing for this long is given up, so that one stuck
// paste cannot stop the keeper from noticing that it was replaced.
constexpr int kWriteWaitMilliseconds = 5000;

struct Keeper {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
  wl_proxy* device = nullptr;
  wl_proxy* source = nullptr;
  std::string forms[2];  // the text as each TextForm serves it
  bool ended = false;
};
Keeper keeper;

void Announce(void* /*data*/, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && keeper.seat == nullptr) {
    keeper.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kDataControlManagerInterface.name) == 0 &&
             keeper.manager == nullptr) {
    keeper.manager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kDataControlManagerInterface, 1));
  }
}

void Withdraw(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {Announce, Withdraw};

void WriteAll(int fd, const std::string& text) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t step = write(fd, text.data() + written, text.size() - written);
    if (step > 0) {
      written += static_cast<std::size_t>(step);
      continue;
    }
    if (step < 0 && errno == EINTR) continue;
    pollfd writable = {fd, POLLOUT, 0};
    if (step == 0 || errno != EAGAIN || poll(&writable, 1, kWriteWaitMilliseconds) <= 0) return;
  }
}

void Send(void* /*data*/, wl_proxy* /*source*/, const char* type, int32_t fd) {
  TextForm form = TextForm::kExactBytes;
  for (const TextTarget& target : kTextTargets) {
    if (std::strcmp(target.name, type) == 0) form = target.form;
  }
  WriteAll(fd, keeper.forms[static_cast<int>(form)]);
  close(fd);
}

void Cancelled(void* /*data*/, wl_proxy* /*source*/) { keeper.ended = true; }

const DataControlSourceListener kSourceListener = {Send, Cancelled};

// The compositor tells of every selection, this keeper's own included; the
// offers are of no use here.
void DataOffer(void* /*data*/, wl_proxy* /*device*/, wl_proxy* /*offer*/) {}

void Selection(void* /*data*/, wl_proxy* /*device*/, wl_proxy* offer) {
  if (offer == nullptr) return;
  wl_proxy_marshal(offer, kDestroyOffer);
  wl_proxy_destroy(offer);
}

void Finished(void* /*data*/, wl_proxy* /*device*/) { keeper.ended = true; }  // the seat is gone

const DataControlDeviceListener kDeviceListener = {DataOffer, Selection, Finished};

}  // namespace

bool TakeWaylandClipboard(const std::string& text) {
  keeper.forms[static_cast<int>(TextForm::kExactBytes)] = text;
  keeper.forms[static_cast<int>(TextForm::kValidUtf8)] = TextInForm(text, TextForm::kValidUtf8);
  keeper.display = wl_display_connect(nullptr);
  if (keeper.display == nullptr) return false;
  wl_registry* registry = wl_display_get_registry(keeper.display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  if (wl_display_roundtrip(keeper.display) < 0) return false;
  if (keeper.seat == nullptr || keeper.manager == nullptr) return false;

  keeper.device = wl_proxy_marshal_constructor(keeper.manager, kGetDataDevice,
                                               &kDataControlDeviceInterface, nullptr, keeper.seat);
  wl_proxy_add_listener(
      keeper.device,
      reinterpret_cast<void (**)(void)>(const_cast<DataControlDeviceListener*>(&kDeviceListener)),
      nullptr);
  keeper.source = wl_proxy_marshal_constructor(keeper.manager, kCreateDataSource,
                                               &kDataControlSourceInterface, nullptr);
  wl_proxy_add_listener(
      keeper.source,
      reinterpret_cast<void (**)(void)>(const_cast<DataControlSourceListener*>(&kSourceListener)),
      nullptr);
  for (const TextTarget& target : kTextTargets) {
    wl_proxy_marshal(keeper.source, kOfferType, target.name);
  }
  wl_proxy_marshal(keeper.device, kSetSelection, keeper.source);
  return wl_display_roundtrip(keeper.display) >= 0 && !keeper.ended;
}

void ServeWaylandClipboard() {
  while (!keeper.ended && wl_display_dispatch(keeper.display) >= 0) {
  }
  wl_display_disconnect(keeper.display);
}

}  // namespace tressik
