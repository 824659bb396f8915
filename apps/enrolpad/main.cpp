#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream(stdout) << "enrolpad : le programme n'est pas encore disponible.\n";
    return 0;
}
