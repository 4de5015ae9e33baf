// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <vector>

#include "app/all_layers.h"
#include "platform/qt/qt_quit_on_signals.h"
#include "qt_test_env.h"

namespace {
// The handler a signal has now.
void (*handlerOf(int sig))(int) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

void ignore(int) {}

// Each signal reaches the callback from the event loop, not from inside the handler; after it
// the handlers from before are back, and so they are when the object goes without a signal.
TEST(QtQuitOnSignals, EachSignalReachesTheLoopOnceAndTheOldHandlersComeBack) {
  ensureQtApp();
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    struct sigaction mine {}, before{};
    mine.sa_handler = ignore;  // stands in for the default action, which would end the test
    ::sigaction(sig, &mine, &before);
    std::vector<int> got;
    {
      QtQuitOnSignals quit([&](int s) { got.push_back(s); });
      EXPECT_NE(handlerOf(sig), ignore);
      ASSERT_EQ(::raise(sig), 0);
      EXPECT_TRUE(got.empty()) << "nothing runs inside the signal handler";
      EXPECT_TRUE(waitFor([&] { return !got.empty(); }));
      EXPECT_EQ(got, std::vector<int>{sig});
      EXPECT_EQ(handlerOf(sig), ignore) << "a second signal gets the old action";
    }
    {
      QtQuitOnSignals quit([&](int s) { got.push_back(s); });
      EXPECT_NE(handlerOf(sig), ignore);
    }
    EXPECT_EQ(handlerOf(sig), ignore) << "the object's end puts the old handler back";
    QCoreApplication::processEvents();
    EXPECT_EQ(got.size(), 1u);
    ::sigaction(sig, &before, nullptr);
  }
}
}  // namespace
