// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/textfile.h"

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace platform {
class EditorControl;
}

namespace app {

class DocumentLifecycle;

// Unsaved text that survives a crash or a power cut. While the document has changes, its text (an
// RTF document as RTF, pictures and tables included) is written (atomically, on a worker thread, at most every few seconds and only when it changed) to
// a file of this program's run in the recovery folder; saving, closing or discarding the document
// removes it, and so does a clean end. A run holds a lock file for as long as it lives, so the
// next start tells the files of a run that ended uncleanly from those of one still running.
class RecoveryFiles : public QObject
{
    Q_OBJECT

public:
    struct Recovered {
        QString id;   // the run that left it
        QString path; // the document's file; empty for an untitled one
        QDateTime written;
        QString text;
        document::TextForm form;
        QByteArray rtf; // an RTF document's recovery copy, as RTF (then text is empty)
    };

    // folder: where the files go (created on first write).
    RecoveryFiles(platform::EditorControl &editor, DocumentLifecycle &document, const QString &folder,
                  QObject *parent = nullptr);
    ~RecoveryFiles() override;

    // How long a change waits before it is written.
    static constexpr int kIntervalMs = 3000;

    // The documents of runs that ended without removing them.
    QList<Recovered> leftBehind() const;
    // Removes what a run left behind (after it was restored or given up).
    void forget(const QString &id) const;
    // Writes the text now if the document has unsaved changes, and waits for the write.
    void flush();

private:
    void changed();
    void write();
    void removeOwn();
    QString filePath(const QString &id, const char *suffix) const;

    platform::EditorControl &m_editor;
    DocumentLifecycle &m_document;
    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    QThreadPool m_writer; // one thread: writes land in order
    bool m_dirty = false;
    bool m_written = false;
};

} // namespace app
