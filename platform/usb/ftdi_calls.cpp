// FtdiCalls on libftdi1.

#include "platform/usb/ftdi_calls.h"

#include <libusb.h>

#include <ftdi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace vorn {
namespace {

// A poll of the device returns within one latency period (the chip answers every bulk
// read with its status bytes); this only bounds a transfer the chip never answers.
constexpr int kUsbPollTimeoutMs = 1000;

class LibFtdiCalls final : public FtdiCalls {
public:
  ~LibFtdiCalls() override {
    for (auto& [id, ctx] : sessions_) {
      ftdi_usb_close(ctx);
      ftdi_free(ctx);
    }
  }

  int List(std::vector<FtdiDeviceEntry>* out) override {
    out->clear();
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return -1;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every FTDI vendor-id device of the known product ids.
    int n = ftdi_usb_find_all(ctx, &list, 0, 0);
    if (n < 0) {
      ftdi_free(ctx);
      return n;
    }
    for (ftdi_device_list* d = list; d != nullptr; d = d->next) {
      FtdiDeviceEntry e;
      libusb_device_descriptor desc{};
      if (libusb_get_device_descriptor(d->dev, &desc) == 0) e.productId = desc.idProduct;
      e.bus = libusb_get_bus_number(d->dev);
      e.address = libusb_get_device_address(d->dev);
      // One read per string: libftdi fails a read of several strings as a whole when
      // one is missing. A device this user may not open (see the udev rule) is listed
      // with empty strings, so it matches nothing.
      FillDeviceStrings(
          e,
          [&](char* buf, int size) {
            return ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, buf, size, nullptr, 0);
          },
          [&](char* buf, int size) {
            return ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, nullptr, 0, buf, size);
          });
      out->push_back(std::move(e));
    }
    ftdi_list_free(&list);
    ftdi_free(ctx);
    return static_cast<int>(out->size());
  }

  int Open(const FtdiDeviceEntry& device) override {
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return -1;
    int r = ftdi_usb_open_bus_addr(ctx, device.bus, device.address);
    if (r < 0) {
      ftdi_free(ctx);
      return r;
    }
    ctx->usb_read_timeout = kUsbPollTimeoutMs;
    int id = nextId_++;
    sessions_[id] = ctx;
    return id;
  }

  int Close(int session) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr) return -1;
    // Releasing the interface fails on a device that was pulled; libftdi closes and
    // frees the handle all the same, so the session is closed.
    ftdi_usb_close(ctx);
    ftdi_free(ctx);
    sessions_.erase(session);
    leftover_.erase(session);
    return 0;
  }

  // One bulk transfer, not ftdi_read_data: that one goes on issuing transfers while
  // each brings data, so a trickle of bytes holds a queue query for as long as it lasts.
  int ReadData(int session, uint8_t* buf, int size) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr || ctx->usb_dev == nullptr || size < 0) return -1;
    std::vector<uint8_t>& rest = leftover_[session];
    if (!rest.empty()) {
      const int n = std::min<int>(size, static_cast<int>(rest.size()));
      std::copy(rest.begin(), rest.begin() + n, buf);
      rest.erase(rest.begin(), rest.begin() + n);
      return n;
    }
    const int packet = ctx->max_packet_size > 2 ? ctx->max_packet_size : 64;
    const int want = std::max(packet, size / packet * packet);
    std::vector<uint8_t> in(static_cast<size_t>(want));
    int got = 0;
    const int r = libusb_bulk_transfer(ctx->usb_dev, static_cast<unsigned char>(ctx->out_ep),
                                       in.data(), want, &got, ctx->usb_read_timeout);
    if (r < 0 && r != LIBUSB_ERROR_TIMEOUT) return -1;
    const int n = StripModemStatus(in.data(), got, packet);
    const int now = std::min(n, size);
    std::copy(in.begin(), in.begin() + now, buf);
    // A request smaller than one packet keeps the rest for the next call.
    rest.assign(in.begin() + now, in.begin() + n);
    return now;
  }
  int WriteData(int session, const uint8_t* buf, int size) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_write_data(ctx, buf, size) : -1;
  }
  int SetWriteTimeout(int session, uint32_t ms) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr) return -1;
    // libusb takes 0 as "no limit"; keep a finite bound.
    ctx->usb_write_timeout = ms == 0 ? 1 : static_cast<int>(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : ms);
    return 0;
  }
  int SetReadChunkSize(int session, uint32_t size) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_read_data_set_chunksize(ctx, size) : -1;
  }
  int SetWriteChunkSize(int session, uint32_t size) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_write_data_set_chunksize(ctx, size) : -1;
  }
  int SetLatencyTimer(int session, uint8_t ms) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_set_latency_timer(ctx, ms) : -1;
  }
  int SetFlowControl(int session, uint16_t mode, uint8_t xon, uint8_t xoff) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr) return -1;
    if (mode == SIO_XON_XOFF_HS) return ftdi_setflowctrl_xonxoff(ctx, xon, xoff);
    return ftdi_setflowctrl(ctx, mode);
  }
  int SetBaudRate(int session, uint32_t baud) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr || baud > 0x7FFFFFFFu) return -1;
    return ftdi_set_baudrate(ctx, static_cast<int>(baud));
  }
  int PurgeRx(int session) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr) return -1;
    leftover_.erase(session);
    return ftdi_tciflush(ctx);
  }
  int PurgeTx(int session) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_tcoflush(ctx) : -1;
  }
  int Reset(int session) override {
    ftdi_context* ctx = Find(session);
    if (ctx == nullptr) return -1;
    int r = ftdi_usb_reset(ctx);  // the chip's buffers
    // Then the USB port itself; the caller closes and finds the device again.
    if (ctx->usb_dev != nullptr && libusb_reset_device(ctx->usb_dev) < 0 && r == 0) r = -2;
    return r;
  }

private:
  ftdi_context* Find(int session) {
    auto it = sessions_.find(session);
    return it == sessions_.end() ? nullptr : it->second;
  }

  std::map<int, ftdi_context*> sessions_;
  std::map<int, std::vector<uint8_t>> leftover_;  // data bytes a short request left
  int nextId_ = 1;
};

}  // namespace

void FillDeviceStrings(FtdiDeviceEntry& entry, const UsbStringRead& product,
                       const UsbStringRead& serial) {
  char buf[128] = {};
  entry.description = product(buf, sizeof buf) >= 0 ? std::string(buf, strnlen(buf, sizeof buf)) : "";
  char sn[128] = {};
  entry.serial = serial(sn, sizeof sn) >= 0 ? std::string(sn, strnlen(sn, sizeof sn)) : "";
}

int StripModemStatus(uint8_t* buf, int got, int packetSize) {
  if (buf == nullptr || got <= 0 || packetSize <= 2) return 0;
  int out = 0;
  for (int at = 0; at < got; at += packetSize) {
    const int len = std::min(packetSize, got - at);
    if (len <= 2) continue;
    std::memmove(buf + out, buf + at + 2, static_cast<size_t>(len - 2));
    out += len - 2;
  }
  return out;
}

std::unique_ptr<FtdiCalls> MakeLibFtdiCalls() { return std::make_unique<LibFtdiCalls>(); }

}  // namespace vorn
