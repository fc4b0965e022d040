// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/chinesedetect.h"
#include "document/legacycodecs.h"
#include "document/mtextutf.h"
#include "document/textfile.h"

#include <QTest>

#include "fixtures.h"

using namespace Qt::StringLiterals;
using namespace document;

Q_DECLARE_METATYPE(document::Encoding)

namespace {

QByteArray fixtureBytes(const QString &name)
{
    return test::fixtureBytes(QStringLiteral("text/") + name);
}

// Every length up to a few thousand bytes, where the evidence is thin, then a sampling of the rest.
QList<qsizetype> cutLengths(qsizetype size)
{
    QList<qsizetype> lengths;
    for (qsizetype n = 1; n <= size; n += n < 3000 ? 1 : 37)
        lengths.append(n);
    lengths.append(size);
    return lengths;
}

} // namespace

class TestChineseDetect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // GBK and GB18030 text is never read as Big5, whatever it is cut to: the end on a character
    // boundary or in the middle of one, and pieces that begin in the middle of a character.
    void gbTextNeverBig5_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gbk novel") << fixtureBytes(u"hongloumeng-ch01.gbk.txt"_s);
        QTest::newRow("gbk classic") << fixtureBytes(u"gbk_sunzi-bingfa-simplified-gbk.txt"_s);
        // Four-byte sequences for characters past GBK, among ordinary text.
        QString rare = QString::fromUtf8(fixtureBytes(u"utf8_sunzi-bingfa-simplified-utf-8.txt"_s)).mid(200, 1500);
        for (qsizetype i = 0; i < rare.size(); i += 40)
            rare.insert(i, u"𠀀㐀€"_s);
        QTest::newRow("gb18030 four-byte") << encodeGb18030(rare);
    }
    void gbTextNeverBig5()
    {
        QFETCH(QByteArray, bytes);
        for (const qsizetype n : cutLengths(bytes.size())) {
            const QByteArrayView head(bytes.constData(), n);
            if (detectChineseEncoding(head) != Encoding::Gb18030)
                QFAIL(qPrintable(u"the first %1 bytes read as Big5"_s.arg(n)));
        }
        for (qsizetype start = 1; start < 400; ++start) {
            for (const qsizetype n : {8, 24, 64, 200}) {
                if (detectChineseEncoding(QByteArrayView(bytes).sliced(start, n)) != Encoding::Gb18030)
                    QFAIL(qPrintable(u"%1 bytes from byte %2 read as Big5"_s.arg(n).arg(start)));
            }
        }
        QCOMPARE(decodeText(bytes).form.encoding, Encoding::Gb18030);
    }

    // Big5 text reads as Big5 once there are a few dozen characters, even cut in a character.
    void big5TextIsBig5_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("utf8Twin"); // the same text, for checking the decoding
        QTest::newRow("novel") << fixtureBytes(u"hongloumeng-ch01.big5.txt"_s) << u"《紅樓夢》曹雪芹"_s;
        QTest::newRow("classic") << fixtureBytes(u"sunzi-bingfa-traditional.big5.txt"_s) << u"始計第一"_s;
    }
    void big5TextIsBig5()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, utf8Twin);
        for (const qsizetype n : cutLengths(bytes.size())) {
            if (n < 256)
                continue;
            const QByteArrayView head(bytes.constData(), n);
            if (detectChineseEncoding(head) != Encoding::Big5)
                QFAIL(qPrintable(u"the first %1 bytes read as GB18030"_s.arg(n)));
        }
        const DecodedText whole = decodeText(bytes);
        QCOMPARE(whole.form.encoding, Encoding::Big5);
        QVERIFY(whole.clean());
        QVERIFY(whole.text.contains(utf8Twin));
        // A file cut off in a character is still Big5, with the one broken character reported.
        const DecodedText cut = decodeText(QByteArray(bytes.left(bytes.indexOf('\n', 1900) + 1) + "\xA4"));
        QCOMPARE(cut.form.encoding, Encoding::Big5);
        QCOMPARE(cut.invalidBytes, 1);
    }

    // Short texts: a title decides, a single character is too little to leave GB18030.
    void shortTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("big5 title") << "\xAC\xF5\xBC\xD3\xB9\xDA\xB2\xC4\xA4\x40\xA6\x5E"_ba << Encoding::Big5
                                    << u"紅樓夢第一回"_s;
        QTest::newRow("gbk title") << encodeGb18030(u"红楼梦第一回"_s) << Encoding::Gb18030 << u"红楼梦第一回"_s;
        QTest::newRow("gbk traditional title")
            << encodeGb18030(u"紅樓夢第一回"_s) << Encoding::Gb18030 << u"紅樓夢第一回"_s;
        QTest::newRow("one big5 character") << "\xAC\xF5"_ba << Encoding::Gb18030 << decodeGb18030("\xAC\xF5");
        QTest::newRow("utf8") << u"紅樓夢第一回"_s.toUtf8() << Encoding::Utf8 << u"紅樓夢第一回"_s;
    }
    void shortTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(QString, text);
        const DecodedText d = decodeText(bytes);
        QCOMPARE(d.form.encoding, encoding);
        QCOMPARE(d.text, text);
    }

    // The code pages offered for reopening read and write their bytes back unchanged.
    void legacyRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("big5") << "\xAC\xF5\xBC\xD3\xB9\xDA\r\n"_ba << Encoding::Big5 << u"紅樓夢\r\n"_s;
        QTest::newRow("shift-jis") << QByteArray::fromHex("93fa967b8cea82cc8365834c83588367") << Encoding::ShiftJis
                                   << u"日本語のテキスト"_s;
        QTest::newRow("euc-kr") << QByteArray::fromHex("c7d1b1b9beee20b9aec0e5") << Encoding::EucKr << u"한국어 문장"_s;
        QTest::newRow("windows-1252") << QByteArray::fromHex("636166e92080") << Encoding::Windows1252 << u"café €"_s;
    }
    void legacyRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(QString, text);
        const DecodedText d = decodeTextAs(bytes, encoding);
        QCOMPARE(d.text, text);
        QVERIFY(d.clean());
        QCOMPARE(encodeText(d.text, d.form), bytes);
    }

    // What a code page cannot hold is found before writing, each character once.
    void unwritableCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("unwritable");
        QTest::newRow("simplified in big5") << u"紅樓夢\r\n红楼梦，红"_s << Encoding::Big5 << u"红楼"_s;
        QTest::newRow("traditional in big5") << u"紅樓夢第一回，「甄士隱」"_s << Encoding::Big5 << QString();
        QTest::newRow("surrogate pair") << u"a😀b"_s << Encoding::Big5 << u"😀"_s;
        QTest::newRow("chinese in windows-1252") << u"café 中文"_s << Encoding::Windows1252 << u"中文"_s;
        QTest::newRow("gb18030 holds all") << u"红😀한"_s << Encoding::Gb18030 << QString();
        QTest::newRow("utf8 holds all") << u"红😀한"_s << Encoding::Utf8 << QString();
    }
    void unwritableCharacters()
    {
        QFETCH(QString, text);
        QFETCH(Encoding, encoding);
        QFETCH(QString, unwritable);
        QCOMPARE(document::unwritableCharacters(text, encoding), unwritable);
    }
};

QTEST_GUILESS_MAIN(TestChineseDetect)
#include "tst_chinesedetect.moc"
