// The causes behind the messages: the program's log (stderr and the data folder's system
// log) and the event loop's last guard.

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/gui/guarded_application.h"
#include "app/system_log.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

// Binary mode keeps the carriage returns on every platform, so the "\r\n" check on the log's last
// two characters sees the bytes as written.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProgramLog, EachCauseGoesToStderrAndToTheSystemLog) {
  // The process id keeps the folders of test processes running at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("vorn_program_log_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "0123-logfile.txt";
  std::string path;  // empty until the folders are set up
  // The log takes its path through a callback that reads the local `path` by reference, so the
  // assignment between the two writes takes effect without rebuilding the log. The fixed date and
  // time make the expected line exact.
  ProgramLog log([&] { return path; }, [] { return std::make_pair(std::string("27/12/2026"), std::string("10:42:00")); });

  ::testing::internal::CaptureStderr();
  log.Write("Power meter: viRead failed (VISA status 0xBFFF0015: timeout)");
  path = file.string();
  log.Write("Power meter: Cannot open /dev/usbtmc0: Permission denied");
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(err,
            "VornVNA3: Power meter: viRead failed (VISA status 0xBFFF0015: timeout)\n"
            "VornVNA3: Power meter: Cannot open /dev/usbtmc0: Permission denied\n");
  // Comparing the whole file shows that the first cause, written while the path was empty, reached
  // stderr only and was not added later.
  EXPECT_EQ(FileText(file), CauseLogLine("Power meter: Cannot open /dev/usbtmc0: Permission denied", "27/12/2026",
                                         "10:42:00"));
  // The message "x" gets a full stop and two spaces, then the stamp begins: the 2 is the first
  // digit of 27/12/2026.
  EXPECT_EQ(CauseLogLine("x", "27/12/2026", "10:42:00").substr(0, 5), "x.  2");
  EXPECT_EQ(FileText(file).substr(FileText(file).size() - 2), "\r\n");
  fs::remove_all(dir);
}

// An object whose user events throw.
class Throwing final : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("an unforeseen fault");
    // An int has no what() text, so this takes the guard's path for exceptions not derived from
    // std::exception.
    if (e->type() == QEvent::User + 1) throw 42;
    return QObject::event(e);
  }
};

TEST(EventLoopGuard, AnExceptionFromAnEventIsReportedAndDeliveryGoesOn) {
  QApplication& app = App();
  std::vector<std::string> reported;
  const UnexpectedErrorReport report = [&](const std::string& what) { reported.push_back(what); };
  Throwing obj;
  QEvent user(QEvent::User);
  EXPECT_FALSE(NotifyGuarded(app, &obj, &user, report));
  QEvent other(static_cast<QEvent::Type>(QEvent::User + 1));
  EXPECT_FALSE(NotifyGuarded(app, &obj, &other, report));
  QEvent plain(QEvent::DynamicPropertyChange);
  // This type goes on to QObject::event and throws nothing, so the list below still holds two
  // reports.
  NotifyGuarded(app, &obj, &plain, report);
  EXPECT_EQ(reported, (std::vector<std::string>{"an unforeseen fault", "an exception of unknown type"}));

  // Delivery goes on: the object takes its next event.
  QEvent again(QEvent::User);
  EXPECT_FALSE(NotifyGuarded(app, &obj, &again, report));
  EXPECT_EQ(reported.size(), 3u);

  // A report that throws in turn leaves the cause on stderr.
  ::testing::internal::CaptureStderr();
  // The expected text names "x", the delivery's exception, not "report", the one thrown while
  // reporting it.
  EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("x"); },
                              [](const std::string&) { throw std::logic_error("report"); }));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "VornVNA3: Unexpected error: x\n");
}

}  // namespace
}  // namespace vorn::test
