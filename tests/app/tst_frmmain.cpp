// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmmain.h"
#include "app/settingsstore.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QTextEdit>

using namespace Qt::StringLiterals;

// The config and data variables point at m_dir, which lives as long as this object. Every test
// therefore reads settings and data from the same temporary folder.
class TestFrmmain : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Set in initTestCase, before any test builds a SettingsStore.
        qputenv("QUILLET_CONFIG_DIR", m_dir.path().toUtf8());
        qputenv("QUILLET_DATA_DIR", m_dir.path().toUtf8());
    }

    void windowAndControlNamed()
    {
        app::SettingsStore settings;
        platform::ScriptedPrompter prompter;
        app::Frmmain w(settings, prompter);
        QCOMPARE(w.objectName(), u"Frmmain"_s);
        QCOMPARE(w.windowTitle(), u" 墨舟笔记(Quillet)2012 V7.20"_s);
        QVERIFY(w.findChild<QTextEdit *>(u"Rtftext1"_s));
    }

    void opensFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        const QString chapterTitle = u"甄士隐梦幻识通灵"_s;
        // Every row expects the same chapter title, so each encoding must decode to the same text.
        QTest::newRow("gbk") << u"text/hongloumeng-ch01.gbk.txt"_s << chapterTitle;
        QTest::newRow("utf8") << u"text/hongloumeng-ch01.utf8.txt"_s << chapterTitle;
        QTest::newRow("utf8 with mark") << u"text/hongloumeng-ch01.utf8bom.txt"_s << chapterTitle;
        QTest::newRow("utf16le") << u"text/hongloumeng-ch01.utf16le-bom.txt"_s << chapterTitle;
        QTest::newRow("utf16be") << u"text/hongloumeng-ch01.utf16be-bom.txt"_s << chapterTitle;
        QTest::newRow("rtf gbk escapes") << u"rtf/wordpad-msftedit_zh-gbk_bullets_RtfParserTest_8.rtf"_s << u"新功能"_s;
    }
    void opensFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        app::SettingsStore settings;
        platform::ScriptedPrompter prompter;
        app::Frmmain w(settings, prompter);
        // QUILLET_FIXTURES is a string literal, joined with "/" into one literal ahead of the
        // relative path.
        QVERIFY(w.openFile(QStringLiteral(QUILLET_FIXTURES "/") + file));
        const QString text = w.editor().text();
        QVERIFY(!text.isEmpty());
        // No replacement character means the bytes were decoded in the right encoding. No leading
        // U+FEFF means a byte order mark was dropped.
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        if (!expected.isEmpty())
            QVERIFY(text.contains(expected));
        // Paragraph breaks read as CR LF whatever the file had.
        QVERIFY(!text.contains(QRegularExpression(u"[^\r]\n"_s)));
    }

    void unreadableFileLeavesDocument()
    {
        app::SettingsStore settings;
        platform::ScriptedPrompter prompter;
        app::Frmmain w(settings, prompter);
        w.editor().setText(u"keep"_s);
        QVERIFY(!w.openFile(m_dir.filePath(u"missing.txt"_s)));
        // A folder is refused like a missing file, and the editor keeps its text after both.
        QVERIFY(!w.openFile(m_dir.path()));
        QCOMPARE(w.editor().text(), u"keep"_s);
    }
};

QTEST_MAIN(TestFrmmain)
#include "tst_frmmain.moc"
