// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textcli.h"

#include "toolrun.h"
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using document::CodePage;

class TestTextCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        f.write(bytes);
        return path;
    }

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
