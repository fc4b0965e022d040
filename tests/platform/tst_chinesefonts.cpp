// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chinesefonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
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

    // Text tables, calendars and separator lines keep their columns: in the fonts these names
    // stand for, a row of 40 ASCII characters is exactly as wide as a row of 20 Han characters.
    void latinHalfAsWideAsHan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::newRow("宋体, the editor's default, 12 pt") << u"宋体"_s << 12.0;
        QTest::newRow("宋体, 10.5 pt") << u"宋体"_s << 10.5;
        QTest::newRow("新宋体") << u"新宋体"_s << 12.0;
        QTest::newRow("仿宋_GB2312") << u"仿宋_GB2312"_s << 12.0;
        QTest::newRow("楷体") << u"楷体"_s << 12.0;
        QTest::newRow("黑体") << u"黑体"_s << 14.0;
    }
    void latinHalfAsWideAsHan()
    {
        QFETCH(QString, name);
        QFETCH(double, points);
        bool any = false;
        for (const QString &f :
             {u"AR PL UMing CN"_s, u"AR PL UKai CN"_s, u"Noto Sans Mono CJK SC"_s, u"WenQuanYi Zen Hei Mono"_s})
            any = any || platform::latinHalfOfHan(f);
        if (!any)
            QSKIP("no Chinese font with Latin half as wide as Han is installed (the set-up installs one)");
        platform::substituteChineseFonts();
        QFont font(name);
        font.setPointSizeF(points);
        const QFontMetricsF fm(font);
        const QString latin = u" Su Mo Tu We Th Fr Sa |---+---| 2026 abc"_s;
        QCOMPARE(latin.size(), 40);
        const QString han = u"水浒传第一回张天师祈禳瘟疫洪太尉误走妖魔"_s;
        QCOMPARE(han.size(), 20);
        QVERIFY2(qAbs(fm.horizontalAdvance(latin) - fm.horizontalAdvance(han)) <= 0.5,
                 qPrintable(u"%1: %2 against %3"_s.arg(QFontInfo(font).family())
                                .arg(fm.horizontalAdvance(latin))
                                .arg(fm.horizontalAdvance(han))));
    }
};

QTEST_MAIN(TestChineseFonts)
#include "tst_chinesefonts.moc"
