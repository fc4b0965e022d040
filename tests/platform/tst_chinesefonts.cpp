// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chinesefonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestChineseFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A Chinese font name of another desktop shows in an installed font that holds Chinese, not
    // in the Latin font fontconfig would match it with.
    void windowsNamesShowInAChineseFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("宋体") << u"宋体"_s;
        QTest::newRow("楷体_GB2312") << u"楷体_GB2312"_s;
        QTest::newRow("SimHei") << u"SimHei"_s;
    }
    void windowsNamesShowInAChineseFont()
    {
        QFETCH(QString, name);
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (chinese.isEmpty())
            QSKIP("no font that holds Chinese is installed (the set-up installs one)");
        platform::substituteChineseFonts();
        const QString shown = QFontInfo(QFont(name, 12)).family();
        QVERIFY2(chinese.contains(shown), qPrintable(shown));
    }
};

QTEST_MAIN(TestChineseFonts)
#include "tst_chinesefonts.moc"
