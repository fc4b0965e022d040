// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollBar;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The idiom window: the idioms of the idiom file in a list, searched by their beginning, each shown
// with its pinyin, meaning, source and example, and inserted into the document.
class Frmcenyu : public QDialog
{
    Q_OBJECT

public:
    Frmcenyu(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner);

    // Reads the idiom file at path into the list; says so when there is none, and stays empty.
    void load(const QString &path);
    // Brought back: the file is read again when it changed since it was read.
    void refresh();

private:
    void search(const QString &text);
    void showEntry(int index);
    void insert();

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    QStringList m_entries;
    QComboBox *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QScrollBar *m_scroll = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
    QString m_shown; // the entry as shown, with the editor's CR LF breaks
    bool m_busy = false;
    QString m_path;
    QDateTime m_readStamp; // the file's modification time when read
    qint64 m_readSize = -1;
};

} // namespace app
