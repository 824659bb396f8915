#pragma once
// The programs' application object: an error that no handler caught, whatever event it came
// from, ends in a message naming it, never in the end of the program. Every write of the data
// folder is whole or not done at all, so the operation it stopped leaves the files as they were
// (or as its last whole step left them), and the program goes on.
#include <QApplication>
#include <functional>

class ApplicationPerlinor : public QApplication {
public:
    ApplicationPerlinor(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs f; an error it lets out is said (one message at a time) and false returned.
bool DernierRecours(const std::function<bool()>& f);
