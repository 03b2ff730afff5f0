#pragma once
// The program's application object with the last guard of the event loop: an exception
// that a window's event handling lets through (the handlers catch what they expect) is
// caught where the event was delivered, its cause reported, and the program goes on.

#include <QApplication>

#include <functional>
#include <string>

namespace vorn {

// Receives the text of an exception caught at the event loop.
using UnexpectedErrorReport = std::function<void(const std::string&)>;

// Runs `deliver`; when it throws, reports what was thrown and answers false (the event
// not handled). A report that throws in turn is dropped.
bool DeliverGuarded(const std::function<bool()>& deliver, const UnexpectedErrorReport& report);

// QApplication's delivery of `event` to `receiver` under the guard.
bool NotifyGuarded(QApplication& app, QObject* receiver, QEvent* event, const UnexpectedErrorReport& report);

class GuardedApplication final : public QApplication {
public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override { return NotifyGuarded(*this, receiver, event, report_); }
  // Where the causes go; until it is set, to stderr.
  void SetReport(UnexpectedErrorReport report) { report_ = std::move(report); }

private:
  UnexpectedErrorReport report_;
};

}  // namespace vorn
