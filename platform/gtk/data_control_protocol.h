// The interfaces of wlr-data-control-unstable-v1, version 1, by which a
// Wayland client without a window may set the selection.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace tressik {

extern const wl_interface kDataControlManagerInterface;
extern const wl_interface kDataControlDeviceInterface;
extern const wl_interface kDataControlSourceInterface;
extern const wl_interface kDataControlOfferInterface;

// The requests, by their numbers in the protocol.
enum DataControlManagerRequest : std::uint32_t { kCreateDataSource, kGetDataDevice };
enum DataControlDeviceRequest : std::uint32_t { kSetSelection, kDestroyDevice };
enum DataControlSourceRequest : std::uint32_t { kOfferType, kDestroySource };
enum DataControlOfferRequest : std::uint32_t { kReceive, kDestroyOffer };

// The events, in their order in the protocol; unused arguments unnamed.
struct DataControlDeviceListener {
  void (*data_offer)(void* data, wl_proxy* device, wl_proxy* offer);
  void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);
  void (*finished)(void* data, wl_proxy* device);
};
struct DataControlSourceListener {
  void (*send)(void* data, wl_proxy* source, const char* type, std::int32_t fd);
  void (*cancelled)(void* data, wl_proxy* source);
};

}  // namespace tressik
