#pragma once
// Waiting in the event loop for a widget test's condition.
//
// Qt's QTRY_* macros record a failure in QTest's own log and return silently,
// which a gtest test does not see: a condition that never came true passed.
// These wait the same way and fail the gtest test on a timeout.

#include <QTest>
#include <gtest/gtest.h>
#include "support/GuiWait.h"

// Waits up to `ms` for `expr` to hold; a timeout fails the test and leaves it.
#define PW_WAIT_TRUE_MS(expr, ms)                                              \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(expr); }, ms)) \
        << "timed out after " << (ms) << " ms waiting for: " #expr

#define PW_WAIT_TRUE(expr) PW_WAIT_TRUE_MS(expr, 5000)

// Waits up to `ms` for `actual == expected`; a timeout fails the test with both
// values and leaves it.
#define PW_WAIT_EQ_MS(actual, expected, ms)                                    \
    do {                                                                       \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, ms));           \
        ASSERT_EQ(actual, expected) << "after waiting " << (ms) << " ms";      \
    } while (false)

#define PW_WAIT_EQ(actual, expected) PW_WAIT_EQ_MS(actual, expected, 5000)
