/*
 * Keeps a list of text labels in a file and in list widgets. LABELS_Read() and LABELS_Write() do
 * the file work; the widget functions load through the first and save through the second, so each
 * change rewrites the whole file from the rows on screen.
 */
#include "reportui/LabelsFile.h"

#include "platform/DevicePath.h"
#include "reportui/ReportUi.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSaveFile>
#include <cstdio>

const char* const LABELS_File = "/pim/setups/Labels.list";

namespace {
// A labels file is a few KB; more than this is read only this far.
constexpr qint64 kMaxBytes = 1024 * 1024;

QString hostFile() { return QString::fromStdString(platform::devicePath(LABELS_File)); }
}  // namespace

QStringList LABELS_Read()
{
    QStringList labels;
    QFile f(hostFile());
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly))
        return labels;
    const QByteArray bytes = f.read(kMaxBytes);
    // The line feed that ends the last label yields one more, empty piece, so the test for empty
    // pieces is needed even in a file without blank lines.
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty())
            labels.append(QString::fromUtf8(line));
    return labels;
}

int LABELS_Write(const QStringList& labels)
{
    QByteArray bytes;
    // An empty label becomes an empty line, which LABELS_Read() will skip.
    for (const QString& l : labels)
        bytes += l.toUtf8() + '\n';
    QSaveFile f(hostFile());
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        std::printf("LABELS_Write(): Error: \"%s\" not written, the old list is kept: %s\n", LABELS_File,
                    qPrintable(f.errorString()));
        return -1;
    }
    return 0;
}

void LABELS_LoadInto(QListWidget* list)
{
    list->clear();
    list->addItems(LABELS_Read());
}

int LABELS_SaveFrom(const QListWidget* list)
{
    QStringList labels;
    for (int i = 0; i < list->count(); ++i)
        labels.append(list->item(i)->text());
    return LABELS_Write(labels);
}

void LABELS_Add(QListWidget* list)
{
    QString text;
    if (!RPT_Keyboard("New Label", QString(), &text))
        return;
    list->addItem(text);
    LABELS_SaveFrom(list);
}

void LABELS_EditCurrent(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    QString text;
    // Without a current item the keyboard starts empty and the accepted text is dropped.
    if (!RPT_Keyboard("Edit Label", item ? item->text() : QString(), &text))
        return;
    if (item)
        item->setText(text);
    LABELS_SaveFrom(list);
}

void LABELS_DeleteCurrent(QListWidget* list)
{
    // takeItem() hands the item over to the caller, so it must be deleted here. With no current
    // row it gets -1 and returns null, which delete accepts.
    delete list->takeItem(list->currentRow());
    LABELS_SaveFrom(list);
}
