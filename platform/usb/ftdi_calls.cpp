// FtdiCalls on libftdi1.

#include "platform/usb/ftdi_calls.h"

#include <libusb.h>

#include <ftdi.h>

#include <map>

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
      char product[128] = {};
      char serial[128] = {};
      // Fails for a device this user may not open (see the udev rule); it is listed
      // with empty strings then, so it matches nothing.
      if (ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, product, sizeof product, serial,
                               sizeof serial) == 0) {
        e.description = product;
        e.serial = serial;
      }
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
    int r = ftdi_usb_close(ctx);
    ftdi_free(ctx);
    sessions_.erase(session);
    return r < 0 ? r : 0;
  }

  int ReadData(int session, uint8_t* buf, int size) override {
    ftdi_context* ctx = Find(session);
    return ctx ? ftdi_read_data(ctx, buf, size) : -1;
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
    return ctx ? ftdi_tciflush(ctx) : -1;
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
  int nextId_ = 1;
};

}  // namespace

std::unique_ptr<FtdiCalls> MakeLibFtdiCalls() { return std::make_unique<LibFtdiCalls>(); }

}  // namespace vorn
