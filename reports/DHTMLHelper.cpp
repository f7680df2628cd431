/*
 * Finds the PNG references of a report by a plain text scan, with no parsing of the markup, and
 * builds the listing, rewriting, copying and deleting of reports on that scan. Listing and
 * rewriting both step through the text with nextReference. The file operations read the whole
 * report into memory first; copying and rewriting then write the changed text out. Deleting
 * collects the picture names before anything is removed, because they are known only from the
 * report's own text.
 */
#include "reports/DHTMLHelper.h"

#include "platform/DevicePath.h"
#include "platform/FileOps.h"

#include <QRegularExpression>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Report files are small; anything larger is not read.
constexpr size_t MaxReportBytes = 64u * 1024 * 1024;

const QRegularExpression& imageTag()
{
    // Built on the first call and kept, since a scan asks for it again at each step.
    static const QRegularExpression re("<\\s*img\\s*src\\s*=");
    return re;
}

// One reference of the scan: where its tag's "=" stands, the text, and where
// its ".png" stands.
struct Reference {
    qsizetype equals = -1;
    qsizetype png = -1;
    QString text;
};

// Finds the first reference at or after from; on false *ref is left as it was. In "<img
// src=p/a.png >" the "=" stands at 8 and ".png" at 12, so the text is the 8 characters from 9,
// "p/a.png" once the space is trimmed.
bool nextReference(const QString& html, qsizetype from, Reference* ref)
{
    const QRegularExpressionMatch m = imageTag().match(html, from);
    if (!m.hasMatch())
        return false;
    // The pattern has no other "=" before its last character, so the first one from the start of
    // the match is the tag's own.
    const qsizetype equals = html.indexOf('=', m.capturedStart());
    if (equals < 0)
        return false;
    // When no ".png" follows this tag, none follows a later one either, so the whole scan may end
    // here.
    const qsizetype png = html.indexOf(".png", equals, Qt::CaseInsensitive);
    if (png < 0)
        return false;
    ref->equals = equals;
    ref->png = png;
    // Through ".png" and the one character after it (mid stops at the end).
    ref->text = html.mid(equals + 1, png + 4 + 1 - (equals + 1)).trimmed();
    return true;
}

// Without a "/" lastIndexOf gives -1, so mid starts at 0 and the whole reference is the name.
QString fileNameOf(const QString& reference)
{
    return reference.mid(reference.lastIndexOf('/') + 1);
}

// Sets *text only on success. GetPNGImageListFromFile ignores the result and relies on this: its
// text stays empty, and so does its list.
bool readText(const QString& file, QString* text)
{
    std::string data;
    if (platform::readRegularFile(file.toStdString(), MaxReportBytes, data) != platform::FILEOP_OK)
        return false;
    *text = QString::fromUtf8(data.data(), qsizetype(data.size()));
    return true;
}

bool writeText(const QString& file, const QString& text)
{
    if (platform::writeFile(file.toStdString(), text.toUtf8().toStdString()) == platform::FILEOP_OK)
        return true;
    printf("Error: Can't write %s\n", file.toUtf8().constData());
    return false;
}

// A plain file, not a symbolic link.
bool isPlainFile(const QString& path)
{
    // lstat looks at a link itself where stat would follow it, so a link to a regular file does
    // not pass.
    struct stat s;
    return ::lstat(platform::devicePath(path.toStdString()).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

}  // namespace

int DHTMLHelper::SeperateFullFileName(const QString& fullName, QString* folder, QString* file)
{
    const QString name = fullName.trimmed();
    const qsizetype slash = name.lastIndexOf('/');
    *folder = slash < 0 ? QString() : name.left(slash + 1);
    *file = name.mid(slash + 1);
    return 0;
}

QStringList DHTMLHelper::GetPNGImageList(const QString& html)
{
    QStringList list;
    Reference ref;
    // Going on from the ".png" just found leaves this tag behind, so each tag is listed once.
    for (qsizetype pos = 0; nextReference(html, pos, &ref); pos = ref.png)
        list.append(ref.text);
    return list;
}

int DHTMLHelper::GetPNGImageListFromFile(const QString& file, QStringList* list)
{
    QString html;
    readText(file, &html);
    *list = GetPNGImageList(html);
    return 0;
}

// The replacement reaches every place where the reference's text stands, not just the tag found. A
// repeated reference is therefore already rewritten when the scan comes to it, and rewriting it
// again gives the same text.
int DHTMLHelper::ChangePNGImagePath(QString* html, const QString& newFolder)
{
    Reference ref;
    // The scan goes on after the tag's "=": the replaced reference may be
    // shorter than before, and the next tag must not be passed over.
    for (qsizetype pos = 0; nextReference(*html, pos, &ref); pos = ref.equals + 1)
        html->replace(ref.text, newFolder + fileNameOf(ref.text));
    return 0;
}

int DHTMLHelper::ChangePNGImagePathInFile(const QString& file, const QString& newFolder)
{
    QString html;
    if (!readText(file, &html)) {
        printf("Error: Can't open %s\n", file.toUtf8().constData());
        return -1;
    }
    ChangePNGImagePath(&html, newFolder);
    return writeText(file, html) ? 0 : -2;
}

int DHTMLHelper::CopyHTMLReportCorrecPngPath(const QString& file, const QString& fromFolder, const QString& toFolder,
                                             bool bareNames)
{
    QString html;
    if (!readText(fromFolder + file, &html)) {
        printf("Error: Can't open %s\n", (fromFolder + file).toUtf8().constData());
        return -1;
    }
    // Only the file name of a reference counts here: "/x/a.png" and "a.png" are both taken from
    // fromFolder.
    for (const QString& ref : GetPNGImageList(html)) {
        const QString name = fileNameOf(ref);
        if (!name.isEmpty() && isPlainFile(fromFolder + name))
            platform::copyFile((fromFolder + name).toStdString(), (toFolder + name).toStdString());
        else
            printf("Missing File '%s', not copyed\n", ref.toUtf8().constData());
    }
    ChangePNGImagePath(&html, bareNames ? QString() : toFolder);
    return writeText(toFolder + file, html) ? 0 : -2;
}

// The folder check is made in DeletHTMLReportAndPNGs, not here. Single removals do not affect the
// result, so a picture listed twice does not stop the rest.
int DHTMLHelper::DeleteListOfFiles(const QStringList& files)
{
    for (const QString& f : files)
        platform::removeFile(f.toStdString());
    return 0;
}

int DHTMLHelper::DeletHTMLReportAndPNGs(const QString& htmlFile)
{
    QString folder, name;
    SeperateFullFileName(htmlFile, &folder, &name);
    QStringList refs;
    GetPNGImageListFromFile(htmlFile, &refs);
    QStringList files;
    for (const QString& ref : refs) {
        QString refFolder, refName;
        SeperateFullFileName(ref, &refFolder, &refName);
        // For "/udisk/r/a.html" the reference "p.png" becomes "/udisk/r/p.png", while one that
        // starts with "/" is kept as it is.
        files.append(refFolder.startsWith('/') ? ref : folder + ref);
    }
    files.append(htmlFile);

    // The list passed on holds the paths that resolveClientPath gave back, not the ones written in
    // the report, so the path deleted is the one that was checked. If htmlFile is relative, its
    // relative references stay relative too and are skipped.
    QStringList confined;
    for (const QString& f : files) {
        std::string resolved;
        const std::string path = f.toStdString();
        if (f.startsWith('/') && (platform::resolveClientPath(path, "/pim/reports", resolved) ||
                                  platform::resolveClientPath(path, "/udisk", resolved)))
            confined.append(QString::fromStdString(resolved));
        else
            printf("DHTMLHelper: not deleting '%s' (outside the report folders)\n", f.toUtf8().constData());
    }
    return DeleteListOfFiles(confined);
}

int DHTMLHelper::PrintStringList(const QStringList& list)
{
    printf("===== Printing String List =======\n");
    for (const QString& s : list)
        printf("'%s'\n", s.toUtf8().constData());
    return 0;
}
