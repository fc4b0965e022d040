// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using app::SettingsStore;

// Each test function works on one ini file inside a temporary folder that lives as long as the
// test object, so all rows share the same path.
class TestSettingsStore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(u"quillet.ini"_s); }

private Q_SLOTS:
    // QTest calls init() before every test function and every data row, so each starts with no
    // settings file; the tests that write raw bytes rely on this.
    void init() { QFile::remove(iniPath()); }

    // An absent key and a key stored with an empty value read differently: the first gives the
    // fallback, the second gives an empty string.
    void missingAndEmpty()
    {
        // A store may be built on a path whose file does not exist yet.
        SettingsStore s(iniPath());
        QCOMPARE(s.read(u"setting"_s, u"savetime"_s, u"0"_s), u"0"_s);
        // An empty QString is a value to store, and the write still reports success.
        QVERIFY(s.write(u"setting"_s, u"lineword"_s, QString()));
        QCOMPARE(s.read(u"setting"_s, u"lineword"_s, u"-"_s), QString());
    }

    // Section and key names are matched without regard to case, and a value written by one store
    // is read by a store made later on the same file.
    void namesIgnoreCaseAndPersist()
    {
        {
            SettingsStore s(iniPath());
            QVERIFY(s.write(u"quillet"_s, u"setting"_s, u"backcolor"_s, u"16777215"_s));
            // The blank, backslash and line break in this path must all come back unchanged from a
            // fresh store.
            QVERIFY(s.write(u"recent"_s, u"history(0)"_s, u"/tmp/a b\\c\n.txt"_s));
            QVERIFY(s.write(u"setting"_s, u"lineword"_s, u"- "_s)); // a trailing blank is part of the value
        }
        SettingsStore again(iniPath()); // a fresh store sees what was written: nothing is buffered
        QCOMPARE(again.read(u"Quillet"_s, u"SETTING"_s, u"BackColor"_s, u"x"_s), u"16777215"_s);
        QCOMPARE(again.read(u"Recent"_s, u"HISTORY(0)"_s), u"/tmp/a b\\c\n.txt"_s);
        QCOMPARE(again.read(u"setting"_s, u"lineword"_s), u"- "_s);
        // Writing under an upper-case section name replaces the existing key rather than adding a
        // second one.
        again.write(u"SETTING"_s, u"backcolor"_s, u"0"_s);
        QCOMPARE(again.read(u"setting"_s, u"backcolor"_s), u"0"_s);
    }

    // Two stores on one file: a read in one must see a write made through the other after that
    // store's first read.
    void otherWriterSeen()
    {
        SettingsStore a(iniPath());
        SettingsStore b(iniPath());
        QCOMPARE(a.read(u"setting"_s, u"top"_s, u"none"_s), u"none"_s);
        b.write(u"setting"_s, u"top"_s, u"1200"_s);
        QCOMPARE(a.read(u"setting"_s, u"top"_s, u"none"_s), u"1200"_s);
    }

    // A damaged file gives what can be read, and a write changes nothing of it but the lines of the keys
    // it sets: damaged lines, unknown keys and sections come back byte for byte.
    void damagedFileIsReadAndKept_data()
    {
        // Raw file contents, written as they stand before the store is built.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("autosave"); // as read before the write
        QTest::addColumn<QByteArray>("after");  // the file once fontname is set to 宋体
        // The bytes ahead of the header spoil it, so autosave reads as its fallback; the write
        // first ends the unterminated last line, then appends a blank line and a new [setting]
        // section, keeping every original byte.
        QTest::newRow("binary head")
            << "\0\xff\xfe[setting]\nautosave=True"_ba << u"False"_s
            << "\0\xff\xfe[setting]\nautosave=True\n\n[setting]\nfontname=\xe5\xae\x8b\xe4\xbd\x93\n"_ba;
        // A NUL spoils only its own line: autosave still reads True, and fontname=a is replaced in
        // place, keeping the CR LF ending and the [mine] section that follows.
        QTest::newRow("one NUL among good lines")
            << "[setting]\r\nautosave=True\r\nx\0y\r\nfontname=a\r\n[mine]\r\nk=v\r\n"_ba << u"True"_s
            << "[setting]\r\nautosave=True\r\nx\0y\r\nfontname=\xe5\xae\x8b\xe4\xbd\x93\r\n[mine]\r\nk=v\r\n"_ba;
        // A key before any header is not in [setting], and the bare "==" and "[" lines are kept as
        // they are.
        QTest::newRow("no sections") << "autosave=True\n==\n[\n"_ba << u"False"_s
                                     << "autosave=True\n==\n[\n\n[setting]\nfontname=\xe5\xae\x8b\xe4\xbd\x93\n"_ba;
        // The header with the invalid byte is not matched, so its autosave is hidden; the new key
        // goes into the later, valid [setting], after top=1, which gains its missing line break.
        QTest::newRow("invalid utf8 header hides its keys")
            << "[set\xffting]\nautosave=True\n[setting]\ntop=1"_ba << u"False"_s
            << "[set\xffting]\nautosave=True\n[setting]\ntop=1\nfontname=\xe5\xae\x8b\xe4\xbd\x93\n"_ba;
    }
    void damagedFileIsReadAndKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, autosave);
        QFETCH(QByteArray, after);
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        SettingsStore s(iniPath());
        // damaged() reports that some line could not be read, yet reading and writing still go on.
        QVERIFY(s.damaged());
        QCOMPARE(s.read(u"setting"_s, u"autosave"_s, u"False"_s), autosave);
        QVERIFY(s.write(u"setting"_s, u"fontname"_s, u"宋体"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
        // A fresh store sees the value just written.
        QCOMPARE(SettingsStore(iniPath()).read(u"setting"_s, u"fontname"_s), u"宋体"_s);
    }

    // Writing back the value that was read leaves the file untouched; only the new section is
    // added.
    void unchangedValueKeepsItsLine()
    {
        // A comment line, blanks around the key, the '=' and the value, a capitalised section name
        // and a slash in another name.
        const QByteArray bytes = "; mine\n[Setting]\n  autosave = True  \n\n[other/x]\nk=1\n"_ba;
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        SettingsStore s(iniPath());
        // None of these forms counts as damage.
        QVERIFY(!s.damaged());
        QVERIFY(s.write(u"setting"_s, u"autosave"_s, s.read(u"setting"_s, u"autosave"_s)));
        QVERIFY(s.write(u"recent"_s, u"history(0)"_s, u"/a"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file already ends in a line break, so the new section follows one blank line.
        QCOMPARE(f.readAll(), bytes + "\n[recent]\nhistory(0)=/a\n"_ba);
    }

    // No size or entry count drops what the user wrote: everything is read, and a write keeps the rest.
    void largeFilesAreReadWhole_data()
    {
        QTest::addColumn<QString>("kind");
        // 200000 sections of two lines each stand before the one that is read.
        QTest::newRow("200000 sections before setting") << u"sections"_s;
        // A single comment line of 5 << 20 = 5242880 bytes.
        QTest::newRow("over 4 MB of comment before setting") << u"comment"_s;
    }
    void largeFilesAreReadWhole()
    {
        QFETCH(QString, kind);
        QByteArray bytes;
        if (kind == u"sections") {
            for (int i = 0; i < 200000; ++i)
                bytes += "[s" + QByteArray::number(i) + "]\nk=v\n";
        } else {
            bytes = ";" + QByteArray(5 << 20, 'x') + "\n";
        }
        // [setting] comes last, so it is found only if everything before it was read.
        bytes += "[setting]\nautosave=True\n";
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        SettingsStore s(iniPath());
        QCOMPARE(s.read(u"setting"_s, u"autosave"_s, u"False"_s), u"True"_s);
        QVERIFY(s.write(u"setting"_s, u"top"_s, u"10"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes end with a line break, so the new key is appended to the last section with
        // nothing added before it.
        QCOMPARE(f.readAll(), bytes + "top=10\n");
    }

    void unreadableFileIsNotWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << u"fifo"_s;
        QTest::newRow("larger than memory allows") << u"huge"_s;
    }
    void unreadableFileIsNotWritten()
    {
        QFETCH(QString, kind);
        if (kind == u"fifo") {
            // A FIFO holds no settings: reading does not wait on it, and a write puts a file in its place.
            QCOMPARE(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
            SettingsStore s(iniPath());
            QCOMPARE(s.read(u"setting"_s, u"autosave"_s, u"False"_s), u"False"_s);
            // The write succeeds and leaves a regular file at the path.
            QVERIFY(s.write(u"setting"_s, u"top"_s, u"10"_s));
            QCOMPARE(SettingsStore(iniPath()).read(u"setting"_s, u"top"_s), u"10"_s);
            return;
        }
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[setting]\nautosave=True\n");
        // The file grows to (1 << 30) + 1 = 1073741825 bytes.
        QVERIFY(f.resize((qint64(1) << 30) + 1)); // sparse: takes no room
        f.close();
        SettingsStore s(iniPath());
        // A file too large to read counts as damaged.
        QVERIFY(s.damaged());
        // The write is refused, so the content that could not be read is not lost.
        QVERIFY(!s.write(u"setting"_s, u"top"_s, u"10"_s));
        // The refused value is still returned by reads on this store.
        QCOMPARE(s.read(u"setting"_s, u"top"_s), u"10"_s); // for this session
        // The size is unchanged: the file was not rewritten.
        QCOMPARE(QFileInfo(iniPath()).size(), (qint64(1) << 30) + 1);
    }

    // No file can be made under /proc, so the write fails with a false return, and reads give
    // their fallbacks.
    void unwritableFolderFailsQuietly()
    {
        SettingsStore s(u"/proc/quillet-no/quillet.ini"_s);
        QVERIFY(!s.write(u"setting"_s, u"a"_s, u"b"_s));
        QCOMPARE(s.read(u"setting"_s, u"x"_s, u"d"_s), u"d"_s);
    }

    // A number key reads its stored number only inside the key's range; anything else reads as
    // the key's fallback (no value where there is none).
    void numbersAreRangeChecked_data()
    {
        QTest::addColumn<QString>("stored");
        // -1 stands for an empty optional, through value_or below.
        QTest::addColumn<double>("expected"); // -1: no value
        QTest::newRow("in range") << u"14"_s << 14.0;
        // Blanks around the number are allowed, and the fraction is kept.
        QTest::newRow("fraction") << u" 10.5 "_s << 10.5;
        QTest::newRow("huge") << u"99999999"_s << -1.0;
        // 1e+08 is 100000000, as far out of range as the row above.
        QTest::newRow("exponent form of a huge one") << u"1e+08"_s << -1.0;
        // Zero lies below fontSize's range.
        QTest::newRow("zero") << u"0"_s << -1.0;
        QTest::newRow("negative") << u"-12"_s << -1.0;
        // Text such as "inf" is not accepted as a number.
        QTest::newRow("not a number") << u"inf"_s << -1.0;
        QTest::newRow("word") << u"big"_s << -1.0;
    }
    void numbersAreRangeChecked()
    {
        QFETCH(QString, stored);
        QFETCH(double, expected);
        {
            QFile f(iniPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The same text is stored under two keys: one with no fallback and one with a
            // fallback.
            f.write("[setting]\nfontsize=" + stored.toUtf8() + "\nsavetime=" + stored.toUtf8() + "\n");
        }
        SettingsStore s(iniPath());
        QCOMPARE(s.readNumber(app::keys::fontSize).value_or(-1), expected);
        // A key with a fallback reads it instead.
        const double saveTime = s.readNumber(app::keys::saveTime).value_or(-1);
        // Wherever fontSize gives no value, saveTime gives its fallback 0 instead; for example,
        // "-12" reads as 0.0, not -1.
        QCOMPARE(saveTime, expected >= 0 && expected <= 30 ? expected : 0.0);
    }

    void numbersAreWrittenPlainly_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << u"12"_s << u"12"_s;
        // Values are rounded to two decimal places, and trailing zeros are dropped: 12.000001
        // becomes "12".
        QTest::newRow("whole as a double") << u"12.000001"_s << u"12"_s;
        QTest::newRow("fraction") << u"10.5"_s << u"10.5"_s;
        // 10.6543 rounds to 10.65.
        QTest::newRow("long fraction") << u"10.6543"_s << u"10.65"_s;
        // An out-of-range number is clamped to 1000 instead of being refused.
        QTest::newRow("huge is kept within range") << u"99999999"_s << u"1000"_s;
        // Exponent form is written out in plain digits.
        QTest::newRow("exponent form") << u"1e+02"_s << u"100"_s;
        // An empty string clears the number and is stored empty.
        QTest::newRow("empty clears") << QString() << QString();
    }
    void numbersAreWrittenPlainly()
    {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        SettingsStore s(iniPath());
        QVERIFY(s.write(app::keys::fontSize, written));
        QCOMPARE(SettingsStore(iniPath()).read(app::keys::fontSize), stored);
        // The list-of-pairs overload of write applies the same number conversion.
        QVERIFY(s.write({{app::keys::readerFontSize, written}}));
        QCOMPARE(SettingsStore(iniPath()).read(app::keys::readerFontSize), stored);
        // A large whole number must be written without exponent or fraction, unlike
        // QString::number's default "1.67772e+07".
        QVERIFY(s.writeNumber(app::keys::backColor, 16777215.0));
        QCOMPARE(SettingsStore(iniPath()).read(app::keys::backColor), u"16777215"_s);
    }

    void toBoolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1 = no value
        // Matching of the words True and False ignores case.
        QTest::newRow("True") << u"True"_s << 1;
        QTest::newRow("lower true") << u"true"_s << 1;
        QTest::newRow("FALSE") << u"FALSE"_s << 0;
        QTest::newRow("one") << u"1"_s << 1;
        // Any nonzero integer, including -1, counts as true.
        QTest::newRow("minus one") << u"-1"_s << 1;
        QTest::newRow("zero") << u"0"_s << 0;
        // Empty text and unknown words give an empty optional, not false.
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

// QTEST_GUILESS_MAIN runs under a QCoreApplication: the store needs no widgets.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
