// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/settings/settingsstore.h"
#include "app/shell/mainwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "tempfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace test {

// A main window with settings and data folders of its own and every dialog answered by script.
struct WindowSession {
    QTemporaryDir dir;
    std::unique_ptr<app::SettingsStore> settings;
    platform::ScriptedPrompter prompter;
    std::unique_ptr<app::Frmmain> window;
    // The command families the window binds: a test names the one it tries.
    std::span<const app::FeatureFactory> features;

    // presets: keys of section "setting" stored before the window starts.
    explicit WindowSession(const QList<std::pair<QString, QString>> &presets = {})
    {
        qputenv("QUILLET_CONFIG_DIR", dir.path().toUtf8());
        qputenv("QUILLET_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8()); // made on first use
        settings = std::make_unique<app::SettingsStore>(dir.filePath(QStringLiteral("quillet.ini")));
        if (!presets.isEmpty())
            settings->write(QStringLiteral("setting"), presets);
    }

    app::Frmmain &start(const QStringList &args = {})
    {
        window = std::make_unique<app::Frmmain>(*settings, prompter, features);
        window->startUp(args);
        return *window;
    }

    platform::EditorControl &editor() { return window->editor(); }
    QAction *action(const QString &name) { return window->findChild<QAction *>(name); }

    // Runs a menu item; items that need a selection are enabled by the window's deferred refresh.
    void trigger(const QString &name)
    {
        QAction *a = action(name);
        QVERIFY2(a, qPrintable(name));
        QTRY_VERIFY2(a->isEnabled(), qPrintable(name));
        a->trigger();
    }

    void answer(platform::Prompter::Answer a) { prompter.enqueue(QVariant::fromValue(a)); }

    QString write(const QString &name, const QByteArray &bytes) { return writeFileIn(dir.path(), name, bytes); }

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto &s : prompter.shown()) {
            if (s.kind == platform::ScriptedPrompter::Shown::Kind::Message)
                texts << s.text;
        }
        return texts;
    }

    template<typename T>
    static T *control(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
};

// A started window that binds the one command family a test tries.
template<app::FeatureFactory Family>
struct FamilySession : WindowSession {
    FamilySession()
    {
        static const app::FeatureFactory kFamily[] = {Family};
        features = kFamily;
        start();
    }
};

} // namespace test
