// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/files/filecommands.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "tempfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace test {

// A main window with the file commands whose pane opens on a folder of the test's files, listed under
// pattern; its settings live in the temporary folder and every dialog is answered by script.
struct PaneSession {
    // Owns the temporary folder that settings, data and the listed files all live in. When the
    // session is destroyed, the folder goes with it.
    QTemporaryDir dir;
    QString books;
    std::unique_ptr<app::SettingsStore> settings;
    platform::ScriptedPrompter prompter;
    std::unique_ptr<app::Frmmain> window;
    app::FilePane *pane = nullptr;

    // files are written before the settings and the window exist, so the listing already holds
    // them when the window starts. Each name may contain subfolders.
    PaneSession(const QString &folder, const QString &pattern, const QList<std::pair<QString, QByteArray>> &files)
    {
        // Static, so the array still exists after the constructor returns, whatever the window
        // keeps of it. Only the file-commands family is bound.
        static const app::FeatureFactory kFeatures[] = {app::makeFileCommands};
        // Both variables are set before the store and the window are built. This points
        // configuration and data at the temporary folder rather than the user's own.
        qputenv("QUILLET_CONFIG_DIR", dir.path().toUtf8());
        qputenv("QUILLET_DATA_DIR", dir.path().toUtf8());
        books = dir.filePath(folder);
        // mkdir makes one level only, which is enough because dir already exists.
        QDir().mkdir(books);
        for (const auto &[name, bytes] : files)
            put(name, bytes);
        settings = std::make_unique<app::SettingsStore>(dir.filePath(QStringLiteral("quillet.ini")));
        // Written before the window is built, so startUp sees books as the default folder and
        // pattern as the file filter.
        settings->write(QStringLiteral("setting"), {{QStringLiteral("codepage"), QStringLiteral("UTF-8")},
                                                    {QStringLiteral("defaultdir"), books},
                                                    {QStringLiteral("filegl"), pattern}});
        window = std::make_unique<app::Frmmain>(*settings, prompter, kFeatures);
        window->startUp({});
        // findChild returns null when no child has that name, so a test that uses pane relies on
        // the window creating it.
        pane = window->findChild<app::FilePane *>(QStringLiteral("Framcontr_0"));
    }

    QString path(const QString &name) const { return QDir(books).filePath(name); }
    // Gives the full path of the written file. Missing subfolders under books are created first.
    QString put(const QString &name, const QByteArray &bytes) { return writeFileIn(books, name, bytes); }
    platform::EditorControl &editor() { return window->editor(); }
    // Queues one scripted answer, wrapped in a QVariant, for a later dialog.
    void answer(platform::Prompter::Answer a) { prompter.enqueue(QVariant::fromValue(a)); }
};

} // namespace test
