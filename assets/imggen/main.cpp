// imggen FOLDER: writes the picture files the instrument reads from "/pim/img/"
// into FOLDER (a host folder), drawn by the toolkit's artwork module.
#include "toolkit/Artwork.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: imggen FOLDER\n");
        return 2;
    }
    // Drawing text needs a GUI application but no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (ART_WriteIconFiles(argv[1]) != 0) {
        fprintf(stderr, "imggen: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
