// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/crypt.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks the number-per-character file format of files::encryptText and files::decryptBytes, what
// the reader refuses, and password parsing.
class TestCrypt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberFormat()
    {
        // One double-byte and one single-byte character: minus and digits, a blank, then a blank,
        // digits and a blank.
        QCOMPARE(files::encryptText(u"中a"_s, 0).bytes, QByteArray("-10544  97 "));
        // CR and LF are each written as a number of their own, not dropped, and each number is
        // followed by a blank.
        QCOMPARE(files::encryptText(u"中a\r\n"_s, 5).bytes, QByteArray("-10539  100  8  15 "));
        // Empty text gives empty bytes, not a lone blank.
        QVERIFY(files::encryptText(QString(), 7).bytes.isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("password");
        QTest::newRow("chinese and ascii") << u"中a"_s << qint32(5);
        QTest::newRow("line breaks") << u"第一回\r\n甄士隐梦幻识通灵\r\n"_s << qint32(-123456);
        // The highest qint32 password must round-trip too.
        QTest::newRow("full-width and euro") << u"，。！€·"_s << qint32(2147483647);
        QTest::newRow("empty") << QString() << qint32(1);
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(qint32, password);
        const files::EncryptOutcome e = files::encryptText(text, password);
        QVERIFY(e.unsupported.isEmpty());
        QCOMPARE(files::decryptBytes(e.bytes, password), std::optional<QString>(text));
    }

    void charactersOutsideGbkReported()
    {
        // Any character outside GBK empties the bytes; each such character is reported once, in
        // order of first appearance.
        const files::EncryptOutcome e = files::encryptText(u"a😀b😀ĀZ"_s, 3);
        QCOMPARE(e.unsupported, u"😀Ā"_s);
        QVERIFY(e.bytes.isEmpty());
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint32>("password");
        QTest::addColumn<QVariant>("text"); // invalid: the illegal-password result
        // Commas, tabs, CR, LF and blanks all separate numbers, and runs of them count as one
        // break.
        QTest::newRow("commas tabs and line ends separate") << QByteArray("97,98\t99\r\n,, 100") << qint32(0) << QVariant(u"abcd"_s);
        QTest::newRow("wrong password out of range") << QByteArray(" 97 ") << qint32(100000) << QVariant();
        // A wrong password whose results are still valid codes yields different text, not a
        // refusal.
        QTest::newRow("wrong password in range") << QByteArray("-10544  97 ") << qint32(1) << QVariant(u"盅`"_s);
        QTest::newRow("garbage") << QByteArray("12 abc 13") << qint32(0) << QVariant();
        // A number past 32 bits is refused instead of wrapping.
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << qint32(0) << QVariant();
        QTest::newRow("lone minus") << QByteArray("-") << qint32(0) << QVariant();
        QTest::newRow("lowest 16-bit code") << QByteArray("-32769") << qint32(0) << QVariant();
        QTest::newRow("code without a character") << QByteArray("300") << qint32(0) << QVariant();
        QTest::newRow("lead byte alone") << QByteArray("129") << qint32(0) << QVariant();
        // Double-byte codes must be written negative; the same code as a positive number is
        // refused.
        QTest::newRow("double byte written positive") << QByteArray("54992") << qint32(0) << QVariant();
        QTest::newRow("trail byte 7F") << QByteArray("-10625") << qint32(0) << QVariant();
        // The euro is accepted only as its one-byte code, not as a two-byte GB18030 code.
        QTest::newRow("euro as its GB18030 pair") << QByteArray("-23837") << qint32(0) << QVariant();
        QTest::newRow("euro as its byte") << QByteArray(" 128 ") << qint32(0) << QVariant(u"€"_s);
        // Input of only separators decrypts to empty text, which is a result, unlike a refusal.
        QTest::newRow("only blanks") << QByteArray("  \r\n ") << qint32(9) << QVariant(QString());
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint32, password);
        // An invalid QVariant stands for a refused file, so has_value must match isValid.
        QFETCH(QVariant, text);
        const std::optional<QString> got = files::decryptBytes(file, password);
        QCOMPARE(got.has_value(), text.isValid());
        if (got)
            QCOMPARE(*got, text.toString());
    }

    // A password that differs from the right one in a single bit gives numbers that mostly still are
    // character codes, but not all of them in a text of any length.
    void passwordOffByOneBitRefused_data()
    {
        QTest::addColumn<qint32>("password");
        QTest::addColumn<qint32>("bit");
        QTest::newRow("lowest bit") << qint32(20240601) << qint32(1);
        QTest::newRow("lowest bit of zero") << qint32(0) << qint32(1);
        QTest::newRow("bit 16") << qint32(-5) << qint32(1 << 16);
        QTest::newRow("sign bit") << qint32(77) << qint32(std::numeric_limits<qint32>::min());
    }
    void passwordOffByOneBitRefused()
    {
        QFETCH(qint32, password);
        QFETCH(qint32, bit);
        const QString text = u"第一回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀\r\n"
                             u"此开卷第一回也。作者自云：因曾历过一番梦幻之后，故将真事隐去，而借“通灵”之说，撰此《石头记》一书也。\r\n"_s;
        // The text is all GBK, so encryption must give bytes before the wrong-password check means
        // anything.
        const QByteArray file = files::encryptText(text, password).bytes;
        QVERIFY(!file.isEmpty());
        QCOMPARE(files::decryptBytes(file, password), std::optional<QString>(text));
        // Flipping one bit with XOR, the sign bit included, must be refused for this text.
        QCOMPARE(files::decryptBytes(file, password ^ bit), std::nullopt);
    }

    void password_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QVariant>("value"); // invalid: refused
        QTest::newRow("plain") << u" 12 "_s << QVariant(12);
        // Fractions round half to even: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
        QTest::newRow("half rounds to even down") << u"2.5"_s << QVariant(2);
        QTest::newRow("half rounds to even up") << u"3.5"_s << QVariant(4);
        QTest::newRow("negative half") << u"-2.5"_s << QVariant(-2);
        QTest::newRow("largest") << u"2147483647"_s << QVariant(2147483647);
        // The range is checked after rounding: 2147483647.5 rounds to 2147483648, beyond qint32.
        QTest::newRow("rounds past the range") << u"2147483647.5"_s << QVariant();
        QTest::newRow("beyond the range") << u"-2147483649"_s << QVariant();
        QTest::newRow("not a number") << u"abc"_s << QVariant();
        QTest::newRow("infinity") << u"inf"_s << QVariant();
        // Surrounding blanks are trimmed, but a blank-only answer is refused.
        QTest::newRow("blank") << u" "_s << QVariant();
    }
    void password()
    {
        QFETCH(QString, answer);
        QFETCH(QVariant, value);
        const std::optional<qint32> got = files::parsePassword(answer);
        QCOMPARE(got.has_value(), value.isValid());
        if (got)
            QCOMPARE(*got, value.toInt());
    }
};

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
