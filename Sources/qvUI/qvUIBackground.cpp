#include "qvUI/qvUIBackground.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

void RunInBackground(const std::function<void()> &work) {
  QEventLoop waiting;
  std::exception_ptr failure;
  std::thread worker([&work, &failure, &waiting] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Posted after everything work posted: all of it is handled before the loop ends.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  worker.join();
  if (failure)
    std::rethrow_exception(failure);
}
