#pragma once
// One QApplication for the whole test program, made by the first test that needs widgets.
#include <QApplication>
#include <QString>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void ensureApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}
