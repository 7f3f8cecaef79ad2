// The interfaces of wlr-data-control-unstable-v1, version 1, written out as
// wayland-scanner would make them from the protocol's XML, which no Debian
// package that the build needs ships.
#include "platform/gtk/data_control_protocol.h"

namespace tressik {
namespace {

const wl_interface* kNoTypes[] = {nullptr, nullptr};
const wl_interface* kSourceType[] = {&kDataControlSourceInterface};
const wl_interface* kDeviceAndSeatTypes[] = {&kDataControlDeviceInterface, &wl_seat_interface};
const wl_interface* kOfferType[] = {&kDataControlOfferInterface};

const wl_message kManagerRequests[] = {
    {"create_data_source", "n", kSourceType},
    {"get_data_device", "no", kDeviceAndSeatTypes},
    {"destroy", "", kNoTypes},
};

const wl_message kDeviceRequests[] = {
    {"set_selection", "?o", kSourceType},
    {"destroy", "", kNoTypes},
};
const wl_message kDeviceEvents[] = {
    {"data_offer", "n", kOfferType},
    {"selection", "?o", kOfferType},
    {"finished", "", kNoTypes},
};

const wl_message kSourceRequests[] = {
    {"offer", "s", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kSourceEvents[] = {
    {"send", "sh", kNoTypes},
    {"cancelled", "", kNoTypes},
};

const wl_message kOfferRequests[] = {
    {"receive", "sh", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_message kOfferEvents[] = {
    {"offer", "s", kNoTypes},
};

}  // namespace

const wl_interface kDataControlManagerInterface = {
    "zwlr_data_control_manager_v1", 1, 3, kManagerRequests, 0, nullptr};
const wl_interface kDataControlDeviceInterface = {
    "zwlr_data_control_device_v1", 1, 2, kDeviceRequests, 3, kDeviceEvents};
const wl_interface kDataControlSourceInterface = {
    "zwlr_data_control_source_v1", 1, 2, kSourceRequests, 2, kSourceEvents};
const wl_interface kDataControlOfferInterface = {
    "zwlr_data_control_offer_v1", 1, 2, kOfferRequests, 1, kOfferEvents};

}  // namespace tressik
