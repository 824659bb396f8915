#pragma once
// The local time zone of the process set for the life of one test, then given back: the dates a
// school keeps meet summer time, which the machines running the tests may not have.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool had_;
    QByteArray before_;
};
