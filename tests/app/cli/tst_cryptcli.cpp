// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textcli.h"
#include "files/crypt.h"
#include "files/sealed.h"

#include "fixtures.h"
#include "tempfiles.h"
#include "toolrun.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The space and the non-ASCII characters make the password-file and typed paths check that neither
// is trimmed nor mangled.
const QString kPassword = u"墨舟 口令"_s;

// Answers the password questions in order, and counts them.
struct Typist {
    // Answers are consumed from the front, one per question.
    QStringList answers;
    // Counts every question, including those asked after the answers ran out.
    int asked = 0;
    // The reader captures this, so the Typist must outlive every run given the reader. An empty
    // queue answers std::nullopt, as if nothing was typed.
    app::PasswordReader reader()
    {
        return [this](const QString &) -> std::optional<QString> {
            ++asked;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        };
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>"_ba;
}

} // namespace

// Runs encrypt and decrypt in process. Passwords come from a file in the shared temporary folder
// or from a Typist standing in for the terminal.
class TestCryptCli : public QObject
{
    Q_OBJECT
    test::TempFiles m_dir;
    // Written once for all tests. Its first line holds the password, and the CR LF and the "second
    // line" after it must be ignored.
    QString m_passwordFile;

private Q_SLOTS:
    void initTestCase() { m_passwordFile = m_dir.write(u"pw.txt"_s, (kPassword + u"\r\nsecond line"_s).toUtf8()); }

    // A file comes back to the byte, whatever its encoding and line ends, RTF included; the
    // password from a file or typed twice at the terminal.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("typed");
        QTest::newRow("gbk, typed") << u"text/hongloumeng-ch01.gbk.txt"_s << true;
        QTest::newRow("utf-8 with LF") << u"text/utf8_sunzi-bingfa-simplified-utf-8.txt"_s << false;
        QTest::newRow("utf-16 be with mark") << u"text/hongloumeng-ch01.utf16be-bom.txt"_s << false;
        QTest::newRow("rtf") << u"rtf/wordpad-msftedit_zh-gbk_bullets_RtfParserTest_8.rtf"_s << false;
    }
    void roundTrip()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, typed);
        // The fixture's exact bytes are written to a file of their own, so the round trip can be
        // compared byte for byte.
        const QByteArray plain = test::fixtureBytes(fixture);
        const QString in = m_dir.write(u"in.bin"_s, plain);
        // Two answers, because sealing with a typed password asks twice for confirmation.
        Typist typist{{kPassword, kPassword}};
        const QStringList how = typed ? QStringList() : QStringList{u"--password-file"_s, m_passwordFile};
        // The reader is passed even with --password-file. asked must then stay 0, showing the file
        // alone supplied the password.
        const test::ToolRun sealed = test::runTool(QStringList{u"encrypt"_s} + how + QStringList{in}, {}, document::CodePage::Utf8,
                                                   typist.reader());
        QCOMPARE(sealed.status, 0);
        QCOMPARE(typist.asked, typed ? 2 : 0);
        QVERIFY(files::isSealed(sealed.out));
        // Every 997 bytes, an 8-byte slice of the plain bytes must not occur in the sealed output.
        // The bound i + 8 <= size keeps each slice inside the data.
        for (qsizetype i = 0; i + 8 <= plain.size(); i += 997)
            QVERIFY(!sealed.out.contains(plain.sliced(i, 8)));
        const QString file = m_dir.write(u"sealed.bin"_s, sealed.out);
        // Decrypt gets no reader: the password file is enough.
        const test::ToolRun opened = test::runTool({u"decrypt"_s, u"--password-file"_s, m_passwordFile, file});
        QCOMPARE(opened.status, 0);
        QVERIFY(opened.out == plain);
    }

    // Every way a password can be wrong or missing fails with the reason, and writes nothing.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args"); // {sealed}, {legacy}, {plain}, {pw}: files made here
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        const QString wrong = u"密码错误或文件已损坏"_s;
        // 今 instead of 令: one character off.
        QTest::newRow("typed one character off") << QStringList{u"decrypt"_s, u"{sealed}"_s} << QStringList{u"墨舟 口今"_s} << 1 << wrong;
        // A trailing blank is kept as part of the typed password, so the key no longer matches.
        QTest::newRow("typed with a blank more") << QStringList{u"decrypt"_s, u"{sealed}"_s} << QStringList{kPassword + u' '} << 1 << wrong;
        // The altered file has one bit flipped at offset 40, and the cut file has lost its last
        // byte. Both give the same wrong-password-or-damaged message.
        QTest::newRow("altered file") << QStringList{u"decrypt"_s, u"--password-file"_s, u"{pw}"_s, u"{altered}"_s} << QStringList() << 1
                                      << wrong;
        QTest::newRow("cut file") << QStringList{u"decrypt"_s, u"--password-file"_s, u"{pw}"_s, u"{cut}"_s} << QStringList() << 1 << wrong;
        // A KEY on the command line is refused for a sealed file. This is status 1 because it
        // depends on the file read.
        QTest::newRow("KEY for a sealed file") << QStringList{u"decrypt"_s, u"5"_s, u"{sealed}"_s} << QStringList() << 1
                                               << u"不从命令行读取"_s;
        QTest::newRow("sealed file with --legacy") << QStringList{u"decrypt"_s, u"--legacy"_s, u"{sealed}"_s} << QStringList{u"5"_s} << 1
                                                   << u"不是 --legacy 读取的旧版数字格式"_s;
        QTest::newRow("no number for a number file") << QStringList{u"decrypt"_s, u"{legacy}"_s} << QStringList{kPassword} << 1
                                                     << u"密码须为数字"_s;
        // Status 2 means the command line itself is wrong, before any file is touched. Status 1 is
        // a failure of a particular file.
        QTest::newRow("KEY when sealing") << QStringList{u"encrypt"_s, u"1234"_s, u"{plain}"_s} << QStringList() << 2 << u"--password-file"_s;
        QTest::newRow("typed twice, differently") << QStringList{u"encrypt"_s, u"{plain}"_s} << QStringList{kPassword, u"墨舟口令"_s} << 2
                                                  << u"两次输入的密码不一致"_s;
        // With no reader and no password file there is nobody to ask, so the error points to
        // --password-file.
        QTest::newRow("nobody to ask") << QStringList{u"decrypt"_s, u"{sealed}"_s} << QStringList() << 2 << u"--password-file"_s;
        // The file is "\r\n" alone: its first line is empty.
        QTest::newRow("empty password file") << QStringList{u"decrypt"_s, u"--password-file"_s, u"{empty}"_s, u"{sealed}"_s} << QStringList()
                                             << 2 << u"第一行没有密码"_s;
        QTest::newRow("KEY and a password file") << QStringList{u"decrypt"_s, u"--password-file"_s, u"{pw}"_s, u"5"_s, u"{legacy}"_s}
                                                 << QStringList() << 2 << u"密码只能用一种方式给出"_s;
        // Several sealed files cannot share one output stream, so the message names -i.
        QTest::newRow("several sealed into one stream") << QStringList{u"encrypt"_s, u"{plain}"_s, u"{legacy}"_s} << QStringList{kPassword, kPassword}
                                                        << 2 << u"-i"_s;
        QTest::newRow("sealing a sealed file") << QStringList{u"encrypt"_s, u"{sealed}"_s} << QStringList{u"1"_s, u"1"_s} << 1
                                               << u"已经加密"_s;
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, typed);
        QFETCH(int, status);
        QFETCH(QString, reason);
        // Sealed with the least key cost, so each row stays quick. The contents "日记" are sealed
        // with kPassword.
        const QByteArray sealed = files::seal("日记", *files::SealKey::derive(kPassword, files::kLeastKeyCost));
        QByteArray altered = sealed;
        // XOR with 0x10 flips exactly one bit of byte 40.
        altered[40] = char(altered[40] ^ 0x10);
        // Rebuilt for every row: the placeholders in args map to freshly written files.
        const QHash<QString, QString> files{
            {u"{sealed}"_s, m_dir.write(u"sealed.txt"_s, sealed)},
            {u"{altered}"_s, m_dir.write(u"altered.txt"_s, altered)},
            {u"{cut}"_s, m_dir.write(u"cut.txt"_s, sealed.first(sealed.size() - 1))},
            {u"{legacy}"_s, m_dir.write(u"legacy.txt"_s, files::encryptText(u"隐"_s, 5).bytes)},
            {u"{plain}"_s, m_dir.write(u"plain.txt"_s, "text")},
            {u"{empty}"_s, m_dir.write(u"empty.txt"_s, "\r\n")},
            {u"{pw}"_s, m_passwordFile},
        };
        // Each placeholder becomes its path; any other argument maps to itself through value's
        // default.
        for (QString &a : args)
            a = files.value(a, a);
        Typist typist{typed};
        // No answers: there is no terminal at all.
        const test::ToolRun r = test::runTool(args, {}, document::CodePage::Utf8, typed.isEmpty() ? app::PasswordReader() : typist.reader());
        QCOMPARE(r.status, status);
        // No row writes anything to standard output, and the error must contain the row's reason.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(QString::fromUtf8(r.err).contains(reason), r.err.constData());
        // QVERIFY2 shows the error output if the check fails.
        QVERIFY2(test::englishIn(r.err, args).isEmpty(), r.err.constData());
    }

    // -i puts the sealed file, and then the opened one, in the file's place; the number format takes
    // its password from a file or from KEY alike.
    void inPlaceAndNumberFormat()
    {
        const QByteArray plain = test::fixtureBytes(u"text/hongloumeng-ch01.utf16le-bom.txt"_s);
        const QString path = m_dir.write(u"diary.txt"_s, plain);
        QCOMPARE(test::runTool({u"encrypt"_s, u"--password-file"_s, m_passwordFile, u"-i"_s, path}).status, 0);
        // After -i the file itself holds sealed data, then the original bytes again after
        // decrypting.
        QVERIFY(files::isSealed(readAll(path)));
        QCOMPARE(test::runTool({u"decrypt"_s, u"--password-file"_s, m_passwordFile, u"-i"_s, path}).status, 0);
        QVERIFY(readAll(path) == plain);

        // A number file holding "-1" supplies the key for the number format, just as the KEY
        // argument "-1" does.
        const QString number = m_dir.write(u"number.txt"_s, "-1\n");
        // Three UTF-8 bytes followed by "a".
        const QString in = m_dir.write(u"a.txt"_s, "\xE4\xB8\xAD" "a");
        const test::ToolRun fromFile = test::runTool({u"encrypt"_s, u"--legacy"_s, u"--password-file"_s, number, in});
        QCOMPARE(fromFile.status, 0);
        QCOMPARE(fromFile.out, " 10543 -98 "_ba);
        // KEY "-1" on the command line gives the same bytes as the number read from the file.
        QCOMPARE(test::runTool({u"encrypt"_s, u"--legacy"_s, u"-1"_s, in}).out, fromFile.out);
        const QString legacy = m_dir.write(u"legacy.txt"_s, fromFile.out);
        // Decrypt without --legacy still opens the number format with the key from the file and
        // gives back the input bytes.
        QCOMPARE(test::runTool({u"decrypt"_s, u"--password-file"_s, number, legacy}).out, "\xE4\xB8\xAD" "a"_ba);
    }
};

QTEST_MAIN(TestCryptCli)
#include "tst_cryptcli.moc"
