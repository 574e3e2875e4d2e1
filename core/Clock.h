#pragma once
#include <QDate>
#include <QDateTime>

namespace qlr {

// "Now" comes from here so that tests can set the date and time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

QDateTime Now();
QDate Today();

// Installs a clock for the whole process; nullptr restores the system clock.
void SetClock(const Clock* clock);

// A clock that stands still until moved; for tests.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }

private:
    QDateTime at_;
};

// Installs a clock for the lifetime of this object.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& c) { SetClock(&c); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace qlr
