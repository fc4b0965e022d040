// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using app::SettingsStore;

class TestSettingsStore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(u"quillet.ini"_s); }

private Q_SLOTS:
    void init() { QFile::remove(iniPath()); }

    void missingAndEmpty()
    {
        SettingsStore s(iniPath());
        QCOMPARE(s.read(u"setting"_s, u"savetime"_s, u"0"_s), u"0"_s);
        QVERIFY(s.write(u"setting"_s, u"lineword"_s, QString()));
        QCOMPARE(s.read(u"setting"_s, u"lineword"_s, u"-"_s), QString());
    }

    void namesIgnoreCaseAndPersist()
    {
        {
            SettingsStore s(iniPath());
            QVERIFY(s.write(u"quillet"_s, u"setting"_s, u"backcolor"_s, u"16777215"_s));
            QVERIFY(s.write(u"recent"_s, u"history(0)"_s, u"/tmp/a b\\c\n.txt"_s));
            QVERIFY(s.write(u"setting"_s, u"lineword"_s, u"- "_s)); // a trailing blank is part of the value
        }
        SettingsStore again(iniPath()); // a fresh store sees what was written: nothing is buffered
        QCOMPARE(again.read(u"Quillet"_s, u"SETTING"_s, u"BackColor"_s, u"x"_s), u"16777215"_s);
        QCOMPARE(again.read(u"Recent"_s, u"HISTORY(0)"_s), u"/tmp/a b\\c\n.txt"_s);
        QCOMPARE(again.read(u"setting"_s, u"lineword"_s), u"- "_s);
        again.write(u"SETTING"_s, u"backcolor"_s, u"0"_s);
        QCOMPARE(again.read(u"setting"_s, u"backcolor"_s), u"0"_s);
    }

    void otherWriterSeen()
    {
        SettingsStore a(iniPath());
        SettingsStore b(iniPath());
        QCOMPARE(a.read(u"setting"_s, u"top"_s, u"none"_s), u"none"_s);
        b.write(u"setting"_s, u"top"_s, u"1200"_s);
        QCOMPARE(a.read(u"setting"_s, u"top"_s, u"none"_s), u"1200"_s);
    }

    void corruptFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("binary") << QByteArray("\0\xff\xfe[setting]\nautosave=True", 27);
        QTest::newRow("no sections") << "autosave=True\n==\n[\n"_ba;
        QTest::newRow("invalid utf8") << "[setting]\n\xff\xfe=\xc3\n"_ba;
    }
    void corruptFileGivesDefaults()
    {
        QFETCH(QByteArray, bytes);
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        SettingsStore s(iniPath());
        QCOMPARE(s.read(u"setting"_s, u"autosave"_s, u"False"_s), u"False"_s);
        QVERIFY(s.write(u"setting"_s, u"autosave"_s, u"True"_s));
        QCOMPARE(SettingsStore(iniPath()).read(u"setting"_s, u"autosave"_s), u"True"_s);
    }

    // Whatever sits where the settings file belongs, reading neither hangs nor grows without end, and
    // the file every write saves stays within what the program keeps.
    void outsizedFilesAreBounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("autosave"); // what the store reads before it writes
        QTest::newRow("fifo") << u"fifo"_s << u"False"_s;
        QTest::newRow("larger than a settings file") << u"huge"_s << u"False"_s;
        QTest::newRow("200000 sections") << u"sections"_s << u"True"_s;
    }
    void outsizedFilesAreBounded()
    {
        QFETCH(QString, kind);
        QFETCH(QString, autosave);
        const QByteArray native = QFile::encodeName(iniPath());
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else {
            QByteArray bytes = "[setting]\nautosave=True\n"_ba;
            if (kind == u"sections") {
                for (int i = 0; i < 200000; ++i)
                    bytes += "[s" + QByteArray::number(i) + "]\nk=v\n";
            }
            QFile f(iniPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            if (kind == u"huge")
                QVERIFY(f.resize(app::kMaxSettingsFileBytes + 1));
        }
        SettingsStore s(iniPath());
        QCOMPARE(s.read(u"setting"_s, u"autosave"_s, u"False"_s), autosave);
        QVERIFY(s.write(u"setting"_s, u"top"_s, u"10"_s));
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().count('=') <= app::kMaxSettingsEntries + 1);
        QCOMPARE(SettingsStore(iniPath()).read(u"setting"_s, u"top"_s), u"10"_s);
    }

    void unwritableFolderFailsQuietly()
    {
        SettingsStore s(u"/proc/quillet-no/quillet.ini"_s);
        QVERIFY(!s.write(u"setting"_s, u"a"_s, u"b"_s));
        QCOMPARE(s.read(u"setting"_s, u"x"_s, u"d"_s), u"d"_s);
    }

    void toBoolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1 = no value
        QTest::newRow("True") << u"True"_s << 1;
        QTest::newRow("lower true") << u"true"_s << 1;
        QTest::newRow("FALSE") << u"FALSE"_s << 0;
        QTest::newRow("one") << u"1"_s << 1;
        QTest::newRow("minus one") << u"-1"_s << 1;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("empty fails") << QString() << -1;
        QTest::newRow("word fails") << u"yes"_s << -1;
    }
    void toBoolean()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto b = app::toBoolean(text);
        QCOMPARE(b.has_value() ? int(*b) : -1, expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
