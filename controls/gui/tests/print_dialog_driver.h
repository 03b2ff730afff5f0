#pragma once
// Drives the stock printer dialog of a print command from the event loop, headless: picks
// "Print to File (PDF)" with the given file, presses OK, answers the overwrite question
// with Yes, records and closes every other message shown over the dialog and then
// cancels the dialog.
//
// With `pipe`, a watchdog serves the reading end of the pipe the file is if the command
// has not come back after 5 s (the dialog or the print waits on it), so that the command
// ends instead of hanging the test; Blocked() then tells the test that it failed.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "base/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

class PrintDialogDriver {
public:
  explicit PrintDialogDriver(std::string file, bool pipe = false) : file_(std::move(file)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(5);
    if (pipe) watchdog_ = std::thread([this] { Watch(); });
  }
  ~PrintDialogDriver() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
  }
  PrintDialogDriver(const PrintDialogDriver&) = delete;
  PrintDialogDriver& operator=(const PrintDialogDriver&) = delete;

  bool Blocked() const { return blocked_; }
  bool PressedOk() const { return pressedOk_; }
  // The texts of the messages shown over the dialog, in order.
  std::vector<std::string> messages;

private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box == answered_) return;
      answered_ = box;
      messages.push_back(box->text().toStdString());
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        Click(yes);
      } else {
        cancel_ = true;
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
      }
      return;
    }
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (dialog == nullptr) return;
    if (cancel_) {
      dialog->reject();
      return;
    }
    if (pressedOk_) return;
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
      printers->setCurrentIndex(printers->count() - 1);  // the PDF entry is the last
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
      name->setText(QString::fromStdString(file_));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) {
      dialog->reject();
      return;
    }
    pressedOk_ = true;
    Click(buttons->button(QDialogButtonBox::Ok));
  }

  // From the event loop rather than from the timer, whose next steps must run while the
  // click's own message boxes are shown.
  static void Click(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

  void Watch() {
    std::unique_lock<std::mutex> lock(m_);
    if (cv_.wait_for(lock, std::chrono::seconds(5), [this] { return stop_; })) return;
    blocked_ = true;
    // Held open until the test ends, so that every open for writing goes through; what
    // is written is drained.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (!cv_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stop_; })) {
      char buf[65536];
      if (fd >= 0)
        while (::read(fd, buf, sizeof buf) > 0) {
        }
    }
    if (fd >= 0) ::close(fd);
  }

  std::string file_;
  QTimer timer_;
  QMessageBox* answered_ = nullptr;  // the message box last seen, answered once
  bool pressedOk_ = false;
  bool cancel_ = false;
  std::thread watchdog_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::atomic<bool> blocked_{false};
};

// The print files every printer must keep safe. `print` runs the printer's print command
// through the stock dialog and gives what the program then said ("" for nothing).
inline void ExpectPrintFilesKeptSafe(const std::function<std::string()>& print, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  auto names = [&dir] {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
    return n;
  };
  auto bytes = [](const fs::path& p) {
    std::string b;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
      char buf[65536];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
      std::fclose(f);
    }
    return b;
  };

  // A new name: one whole PDF under it and nothing else.
  {
    PrintDialogDriver driver((dir / "new.pdf").string());
    EXPECT_EQ(print(), "");
    EXPECT_TRUE(driver.PressedOk());
    EXPECT_TRUE(driver.messages.empty());
    const std::string pdf = bytes(dir / "new.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() > 8 ? pdf.size() - 8 : 0), std::string::npos) << "complete";
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "new.pdf"}));
  }

  // A pipe, a link to a device and a folder: refused in the dialog with a message, at once.
  ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  fs::create_symlink("/dev/full", dir / "full.pdf");
  const auto before = names();
  for (const char* name : {"pipe.pdf", "full.pdf", "folder"}) {
    PrintDialogDriver driver((dir / name).string(), true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(print(), "") << name << ": cancelled after the message";
    EXPECT_FALSE(driver.Blocked()) << name << ": the program waited on the file";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    ASSERT_EQ(driver.messages.size(), 1u) << name;
    EXPECT_EQ(driver.messages[0], "The print file cannot be written. Path/File access error: " + (dir / name).string());
    EXPECT_EQ(names(), before) << name;
  }

  // A full disk while an existing print is replaced (after Yes to the overwrite question):
  // said, and the old file is kept byte for byte with no part of the new one anywhere.
  const std::string old = "%PDF-1.4\nthe print of yesterday\n%%EOF\n";
  {
    FILE* f = std::fopen((dir / "old.pdf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(old.data(), 1, old.size(), f);
    std::fclose(f);
  }
  const auto withOld = names();
  SetWriteFaultHookForTests([](int call) { return call == 1 ? ENOSPC : 0; });  // the first write
  {
    PrintDialogDriver driver((dir / "old.pdf").string());
    const std::string said = print();
    EXPECT_EQ(said, "The print file was not written. Disk full: " + (dir / "old.pdf").string());
    ASSERT_EQ(driver.messages.size(), 1u) << "the overwrite question";
  }
  SetWriteFaultHookForTests(nullptr);
  EXPECT_TRUE(bytes(dir / "old.pdf") == old) << "the old print is kept byte for byte";
  EXPECT_EQ(names(), withOld);
}

}  // namespace vorn
