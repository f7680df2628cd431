// The labels file "/pim/setups/Labels.list": the instrument's one list of
// test labels, one label per line, each line ended by a line feed, in the
// order of the list on screen. Reading skips lines that are exactly empty and
// keeps every other line unchanged; a missing or unreadable file (or a folder
// in its place) gives an empty list. Writing goes to a file beside it that is
// renamed into place, so a failed write keeps the old file.
#pragma once

#include <QStringList>

class QListWidget;

extern const char* const LABELS_File;

QStringList LABELS_Read();
// 0, or -1 when the file could not be written (a trace line says so).
int LABELS_Write(const QStringList& labels);

// The list widgets of the label chooser and the label manager.
void LABELS_LoadInto(QListWidget* list);
int LABELS_SaveFrom(const QListWidget* list);
// The keyboard operations both dialogs offer on their list; each writes the
// file after an accepted change (edit and delete write it even with no
// current item, unchanged).
void LABELS_Add(QListWidget* list);
void LABELS_EditCurrent(QListWidget* list);
void LABELS_DeleteCurrent(QListWidget* list);
