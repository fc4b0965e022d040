// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/crypt.h"
#include "files/sealed.h"

#include "fixtures.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The least cost: what is tested here is the format, not Argon2id's price.
QByteArray sealed(QByteArrayView plain, const QString &password)
{
    const std::optional<files::SealKey> key = files::SealKey::derive(password, files::kLeastKeyCost);
    return key ? files::seal(plain, *key) : QByteArray();
}

QByteArray opened(QByteArrayView file, const QString &password)
{
    const std::optional<files::Unsealed> u = files::unseal(file, password);
    return u ? u->bytes.view().toByteArray() : "<refused>"_ba;
}

const QString kPassword = u"墨舟 diary 2024!"_s;

} // namespace

class TestSealed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The saved bytes come back to the byte, and no stretch of them shows in the file.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("gbk novel") << test::fixtureBytes(u"text/hongloumeng-ch01.gbk.txt"_s);
        QTest::newRow("utf-8 with LF") << test::fixtureBytes(u"text/utf8_sunzi-bingfa-simplified-utf-8.txt"_s);
        QTest::newRow("utf-16 be with mark") << test::fixtureBytes(u"text/hongloumeng-ch01.utf16be-bom.txt"_s);
        QTest::newRow("rtf") << test::fixtureBytes(u"rtf/word_zh-cp936_uc2_striprtf-issue_11.rtf"_s);
        QTest::newRow("NUL bytes") << "a\0b\0\0c"_ba;
        QTest::newRow("empty") << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        const QByteArray file = sealed(plain, kPassword);
        QCOMPARE(file.size(), files::kSealedHeaderBytes + plain.size() + files::kSealTagBytes);
        QVERIFY(files::isSealed(file));
        QCOMPARE(opened(file, kPassword), plain);
        for (qsizetype i = 0; i + 8 <= plain.size(); i += 8)
            QVERIFY2(!file.contains(plain.sliced(i, 8)), qPrintable(u"plain bytes at %1 show"_s.arg(i)));
    }

    void wrongPasswordRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("one character away") << u"墨舟 diary 2025!"_s;
        QTest::newRow("lowest bit of a Han character") << u"墨舟 diary 2024!"_s.replace(u'舟', QChar(char16_t(u'舟' ^ 1)));
        QTest::newRow("letter case") << u"墨舟 Diary 2024!"_s;
        QTest::newRow("full-width digit") << u"墨舟 diary 202４!"_s;
        QTest::newRow("one character short") << u"墨舟 diary 2024"_s;
        QTest::newRow("one character more") << u"墨舟 diary 2024!!"_s;
        QTest::newRow("trailing blank") << u"墨舟 diary 2024! "_s;
        QTest::newRow("empty") << QString();
    }
    void wrongPasswordRefused()
    {
        QFETCH(QString, password);
        const QByteArray file = sealed("第一回　甄士隐梦幻识通灵", kPassword);
        QCOMPARE(opened(file, password), "<refused>"_ba);
    }

    // Any changed byte, in the header, the text or the tag, and any cut or added byte, is refused.
    void everyAlteredOrCutFileRefused()
    {
        const QByteArray file = sealed("日记：今天", kPassword);
        QCOMPARE(opened(file, kPassword), "日记：今天"_ba);
        for (qsizetype i = 0; i < file.size(); ++i) {
            for (const char bit : {'\x01', '\x80'}) {
                QByteArray altered = file;
                altered[i] = char(altered[i] ^ bit);
                QVERIFY2(!files::unseal(altered, kPassword), qPrintable(u"byte %1 changed"_s.arg(i)));
            }
        }
        for (qsizetype n = 0; n < file.size(); ++n)
            QVERIFY2(!files::unseal(file.first(n), kPassword), qPrintable(u"cut to %1 bytes"_s.arg(n)));
        QVERIFY(!files::unseal(QByteArray(file + '\0'), kPassword));
    }

    // A file of the number format is no sealed file, and its first bytes never pass for one.
    void formatsToldApart()
    {
        const files::EncryptOutcome legacy = files::encryptText(u"中a\r\n"_s, 5);
        QVERIFY(!legacy.bytes.isEmpty());
        QVERIFY(!files::isSealed(legacy.bytes));
        QVERIFY(!files::unseal(legacy.bytes, u"5"_s));
        QVERIFY(files::isSealed(sealed("", u"5"_s)));
    }

    // Saving again under the key an open gave back: a new nonce each time, the same password opens it.
    void resealedUnderTheOpenedKey()
    {
        std::optional<files::Unsealed> u = files::unseal(sealed("旧文", kPassword), kPassword);
        QVERIFY(u);
        QCOMPARE(u->key.cost(), files::kLeastKeyCost);
        const QByteArray once = files::seal("新文", u->key);
        const QByteArray twice = files::seal("新文", u->key);
        QVERIFY(once != twice);
        QCOMPARE(opened(once, kPassword), "新文"_ba);
        QCOMPARE(opened(twice, kPassword), "新文"_ba);
        QCOMPARE(opened(once, u"旧文"_s), "<refused>"_ba);
        // The key opens what it sealed, and nothing sealed under another salt, password or not.
        const std::optional<files::SecretBytes> direct = files::unseal(twice, u->key);
        QVERIFY(direct);
        QCOMPARE(direct->view(), "新文"_ba);
        QVERIFY(!files::unseal(sealed("新文", kPassword), u->key));
        QByteArray altered = once;
        altered[altered.size() - 1] = char(altered.back() ^ 1);
        QVERIFY(!files::unseal(altered, u->key));
    }

    // é typed as one character or as e and its accent is the same password; the key cost of new
    // files is one a file may ask for.
    void passwordNormalisedAndDefaultCostOpens()
    {
        const std::optional<files::SealKey> key = files::SealKey::derive(u"caf\u00e9"_s);
        QVERIFY(key);
        QCOMPARE(key->cost(), files::kKeyCost);
        const QByteArray file = files::seal("x", *key);
        QCOMPARE(opened(file, u"cafe\u0301"_s), "x"_ba);
        QVERIFY(!files::SealKey::derive(QString(), files::kLeastKeyCost));
    }
};

QTEST_GUILESS_MAIN(TestSealed)
#include "tst_sealed.moc"
