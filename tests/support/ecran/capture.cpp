// capture FILE.png: the whole screen of the display (DISPLAY, platform xcb), as a PNG file.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture FILE.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return 1;
    const QPixmap image = ecran->grabWindow(0);
    return !image.isNull() && image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
