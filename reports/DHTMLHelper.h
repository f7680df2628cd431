// Operations on HTML report files whose pictures are PNG files named by image
// tags: copy a report with its pictures to another folder (rewriting the
// picture references for the new place), and delete a report with its
// pictures. Folders passed in end with "/". Paths are device paths.
#pragma once

#include <QString>
#include <QStringList>

class DHTMLHelper {
public:
    // Trims the name, then splits it at the last "/": the folder keeps that
    // "/", the file name the rest; without "/" the folder is empty.
    static int SeperateFullFileName(const QString& fullName, QString* folder, QString* file);

    // The picture references of an HTML text, in order, duplicates kept. A
    // reference runs from the "=" of an image tag ("<img src=", lower case,
    // any white space) through ".png" (any case) and the one character after
    // it, trimmed.
    static QStringList GetPNGImageList(const QString& html);
    // The references of a file (one that cannot be read counts as empty).
    static int GetPNGImageListFromFile(const QString& file, QStringList* list);

    // Every reference becomes newFolder + its file name (bare with an empty folder).
    static int ChangePNGImagePath(QString* html, const QString& newFolder);
    // The same on a file: -1 it cannot be read, -2 it cannot be written.
    static int ChangePNGImagePathInFile(const QString& file, const QString& newFolder);

    // Copies fromFolder + file into toFolder with the pictures it refers to,
    // each taken by its bare name from fromFolder; the references become bare
    // names (bareNames) or toFolder + name. -1 the report cannot be read, -2
    // the copy cannot be written. A missing picture is reported and stays
    // referenced.
    static int CopyHTMLReportCorrecPngPath(const QString& file, const QString& fromFolder, const QString& toFolder,
                                           bool bareNames);

    static int DeleteListOfFiles(const QStringList& files);
    // Deletes the report and its pictures (relative references are taken in
    // the report's folder). Only files inside "/pim/reports/" or "/udisk/"
    // are deleted; anything else is skipped with a trace line.
    static int DeletHTMLReportAndPNGs(const QString& htmlFile);

    static int PrintStringList(const QStringList& list);
};
