// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textcli.h"
#include "app/commands/commandtable.h"

#include "toolrun.h"
#include "tempfiles.h"
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using document::CodePage;

class TestTextCli : public QObject
{
    Q_OBJECT
    test::TempFiles m_dir;

    QString write(const QString &name, const QByteArray &bytes) { return m_dir.write(name, bytes); }

    using Run = test::ToolRun;
    static Run run(const QStringList &args, const QByteArray &input = {}, CodePage cp = CodePage::Utf8)
    {
        return test::runTool(args, input, cp);
    }

private Q_SLOTS:
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s};
        QTest::newRow("unknown option") << QStringList{u"text"_s, u"--fast"_s};
        QTest::newRow("codepage without value") << QStringList{u"text"_s, u"--codepage"_s};
        QTest::newRow("unknown codepage") << QStringList{u"text"_s, u"--codepage"_s, u"latin9"_s};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
    }

    void convertsFilesInOrder()
    {
        const QString gbk = write(u"a.txt"_s, "\xD6\xD0\xCE\xC4\r\n"_ba);
        const QString u16 = write(u"b.txt"_s, "\xFF\xFE\x87\x65"_ba); // 文
        Run r = run({u"text"_s, gbk, u16});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out), u"中文\r\n文"_s);
        r = run({u"text"_s, u"--codepage"_s, u"GB18030"_s, gbk});
        QCOMPARE(r.out, "\xD6\xD0\xCE\xC4\r\n"_ba);
    }

    void unreadableFileExitsOneAfterTheOthers()
    {
        const QString good = write(u"good.txt"_s, "ok"_ba);
        const Run r = run({u"text"_s, m_dir.filePath(u"missing.txt"_s), good});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, "ok"_ba);
        QVERIFY(r.err.contains("missing.txt"));
    }

    void standardInput()
    {
        const Run r = run({u"text"_s}, "\xEF\xBB\xBFhi"_ba, CodePage::Gb18030);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "hi"_ba);
    }

    // Each command is found by its name alone and mirrors a menu item the window has: the help shows
    // that item's caption.
    void commandsMirrorMenuItems()
    {
        QSet<QString> items, names;
        for (const app::CommandSpec &spec : app::commandTable()) {
            if (*spec.caption && !(spec.flags & (app::Separator | app::Menu | app::ToolBar)))
                items.insert(QString::fromLatin1(spec.name));
        }
        for (const app::TextCommand &c : app::textCommands()) {
            QVERIFY2(!names.contains(c.commandName()), c.name);
            names.insert(c.commandName());
            QVERIFY2(items.contains(QString::fromLatin1(c.item)), c.name);
            QVERIFY2(!c.caption().isEmpty() && !c.caption().contains(u'&') && !c.caption().endsWith(u'.'), c.name);
        }
        const Run help = run({u"--help"_s});
        QCOMPARE(help.status, 0);
        QVERIFY(QString::fromUtf8(help.out).contains(u"  delete-blank-lines          所有多余空行\n"_s));
    }

    // A file keeps its line ends through any command, though the commands see CR LF paragraphs.
    void filesKeepTheirLineEnds_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("LF, lines cut") << QStringList{u"cut-first"_s, u"1"_s} << "ab\ncd\n"_ba << "b\nd\n\n"_ba;
        QTest::newRow("CR, blank lines") << QStringList{u"delete-blank-lines"_s} << "a\r\rb"_ba << "a\rb"_ba;
        QTest::newRow("LF, plain text") << QStringList{u"text"_s} << "a\nb"_ba << "a\nb"_ba;
        QTest::newRow("mixed ends become CR LF") << QStringList{u"upper"_s} << "a\nb\r\nc\rd"_ba << "A\r\nB\r\nC\r\nD"_ba;
    }
    void filesKeepTheirLineEnds()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, out);
        const Run r = run(command << write(u"ends.txt"_s, file));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, out);
    }

    void rtfFileThroughReader()
    {
        const Run r = run({u"text"_s, QStringLiteral(QUILLET_FIXTURES "/rtf/word_zh-cp936_uc2_striprtf-issue_11.rtf")});
        QCOMPARE(r.status, 0);
        QVERIFY(!r.out.isEmpty());
        QVERIFY(!r.out.contains("\\rtf"));
    }
};

QTEST_MAIN(TestTextCli)
#include "tst_textcli.moc"
