#pragma once
// The clock by which rows read earlier are judged still good (db::detail::Freshness), turned by
// the test for as long as it holds one; the steady clock again after it.
#include <QtGlobal>

class TestClock {
public:
    TestClock();
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    void advance(qint64 ms);
};
