// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/effecttext.h"
#include "format/painter.h"
#include "format/rules.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using format::CharStyle;

// Lets QTest data columns hold a Script and an optional size.
Q_DECLARE_METATYPE(format::Script)
Q_DECLARE_METATYPE(std::optional<double>)

class TestFormatRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptFormat_data()
    {
        QTest::addColumn<format::Script>("script");
        QTest::addColumn<std::optional<double>>("size");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expectedSize");
        QTest::addColumn<int>("expectedOffset");
        // The rows fit this rule: a superscript raises by a third of the whole points of the size
        // (12 gives 4) and a subscript drops by a sixth (12 gives 2). The new size is the base
        // less that amount, but never under 1 pt. The offset is 20 per point, so +80 and -40 here.
        QTest::newRow("super of 12 on base 12") << format::Script::Super << std::optional<double>(12) << 12.0 << 8.0 << 80;
        QTest::newRow("sub of 12 on base 12") << format::Script::Sub << std::optional<double>(12) << 12.0 << 10.0 << -40;
        QTest::newRow("normal restores base") << format::Script::Normal << std::optional<double>(8) << 12.0 << 12.0 << 0;
        // 10.5 counts as 10 whole points, so the raise is 3: 10.5 - 3 = 7.5 pt, and 3 × 20 = 60.
        QTest::newRow("fraction counts whole points") << format::Script::Super << std::optional<double>(10.5) << 10.5 << 7.5 << 60;
        // A sixth of 4 is 0 in whole points, so nothing changes.
        QTest::newRow("sub of small size has no raise") << format::Script::Sub << std::optional<double>(4) << 12.0 << 12.0 << 0;
        // A raise of 24 gives 9 - 24, so the size is held at 1 pt; the offset is still 24 × 20 =
        // 480.
        QTest::newRow("base smaller than raise keeps 1 pt") << format::Script::Super << std::optional<double>(72) << 9.0 << 1.0 << 480;
    }
    void scriptFormat()
    {
        QFETCH(format::Script, script);
        QFETCH(std::optional<double>, size);
        QFETCH(double, base);
        QFETCH(double, expectedSize);
        QFETCH(int, expectedOffset);
        const auto f = format::scriptFormat(script, size, base);
        QVERIFY(f);
        QCOMPARE(f->size, expectedSize);
        QCOMPARE(f->offset, expectedOffset);
    }

    void scriptOnMixedSizesDoesNothing()
    {
        // With no single size to start from (a mixed selection), no script format is returned.
        QVERIFY(!format::scriptFormat(format::Script::Super, std::nullopt, 12));
    }

    void sizeSteps()
    {
        // Sizes move in steps of 2 pt. Shrinking 2.5 still leaves 0.5, but shrinking 2.0 would
        // leave nothing, so no size is returned.
        QCOMPARE(format::enlargedSize(12.0), 14.0);
        QCOMPARE(format::shrunkSize(12.0), std::optional<double>(10.0));
        QCOMPARE(format::shrunkSize(2.5), std::optional<double>(0.5));
        QVERIFY(!format::shrunkSize(2.0));
    }

    void firstLineIndent_data()
    {
        QTest::addColumn<double>("indent");
        QTest::addColumn<double>("hanging");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("expectedIndent");
        QTest::addColumn<double>("expectedHanging");
        // The rows fit this rule: turning on adds 8 to the indent and takes twice the new indent
        // from the hanging value (1 - 20 = -19). Turning off takes 8 away and adds half the new
        // indent (0 + 4/2 = 2).
        QTest::newRow("on from nothing") << 0.0 << 0.0 << true << 8.0 << -16.0;
        QTest::newRow("off again") << 8.0 << -16.0 << false << 0.0 << -16.0;
        QTest::newRow("off halves the new indent") << 12.0 << 0.0 << false << 4.0 << 2.0;
        QTest::newRow("on over an indent") << 2.0 << 1.0 << true << 10.0 << -19.0;
    }
    void firstLineIndent()
    {
        QFETCH(double, indent);
        QFETCH(double, hanging);
        QFETCH(bool, on);
        QFETCH(double, expectedIndent);
        QFETCH(double, expectedHanging);
        QCOMPARE(format::firstLineIndent({indent, hanging}, on), (format::Indents{expectedIndent, expectedHanging}));
    }

    void toggles()
    {
        QCOMPARE(format::toggledAttribute(false), true);
        QCOMPARE(format::toggledAttribute(true), false);
        // A set bold attribute turns off, but a bullet turns on, so a mixed selection goes
        // different ways for the two.
        QCOMPARE(format::toggledAttribute(std::nullopt), false); // partly bold becomes not bold
        QCOMPARE(format::toggledBullet(true), false);
        QCOMPARE(format::toggledBullet(false), true);
        QCOMPARE(format::toggledBullet(std::nullopt), true); // mixed bullets get bullets
    }

    void units()
    {
        // 8 mm is 8 / 25.4 × 1440 ≈ 453.5 twips, expected as 454. The -907 round trip shows that
        // negative margins keep their value through both conversions.
        QCOMPARE(format::twipsFromMm(8), 454);
        QCOMPARE(format::twipsFromMm(25.4), 1440);
        QCOMPARE(format::twipsFromMm(format::mmFromTwips(-907)), -907);
        // 15 twips make one pixel.
        QCOMPARE(format::pixelsFromTwips(150), 10.0);
    }

    void marginAnswer_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("default") << std::optional<QString>(u"8"_s) << std::optional<int>(8);
        // Only a whole number is taken, once the spaces around it are trimmed. An empty answer, a
        // Han numeral or a fraction gives nothing, the same as a cancel.
        QTest::newRow("spaces around") << std::optional<QString>(u" 12 "_s) << std::optional<int>(12);
        QTest::newRow("cancel") << std::optional<QString>() << std::optional<int>();
        QTest::newRow("empty") << std::optional<QString>(u""_s) << std::optional<int>();
        QTest::newRow("text") << std::optional<QString>(u"八"_s) << std::optional<int>();
        QTest::newRow("fraction") << std::optional<QString>(u"2.5"_s) << std::optional<int>();
    }
    void marginAnswer()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(format::marginAnswer(answer), expected);
    }

    void mergedStylesMarkMixedFields()
    {
        CharStyle a{u"宋体"_s, 12.0, QColor(Qt::red), true, false, false, false, 0};
        CharStyle b = a;
        b.fontSize = 14.0;
        b.bold = false;
        // A field on which the two styles differ comes back empty (mixed), while a shared field is
        // kept. Merging again with a mixed field leaves it mixed.
        const CharStyle m = format::merged(a, b);
        QCOMPARE(m.fontName, a.fontName);
        QVERIFY(!m.fontSize);
        QVERIFY(!m.bold);
        QCOMPARE(m.color, a.color);
        QVERIFY(!format::merged(m, a).fontSize); // mixed stays mixed
    }

    void demoName()
    {
        // A short name is padded to 30 characters and followed by at least two spaces, while a
        // long name is cut to 30.
        QCOMPARE(format::demoName(u"宋体"_s).size(), 30);
        QVERIFY(format::demoName(u"宋体"_s).startsWith(u"宋体  "_s));
        const QString longName(40, u'x');
        QCOMPARE(format::demoName(longName), QString(30, u'x'));
    }

    // --- painter ---

    void painterDefineKeepsUnreadableFields()
    {
        format::PainterFormat p;
        // A painter size is whole points, and its colour is the decimal number red + green × 256 +
        // blue × 65536, so pure red is 255.
        format::define(p, CharStyle{u"楷体"_s, 10.5, QColor(255, 0, 0), true, false, true, false, {}});
        QCOMPARE(p.fontName, u"楷体"_s);
        QCOMPARE(p.fontSize, 11); // rounded to whole points
        QCOMPARE(p.color, u"255"_s);
        QVERIFY(p.bold && p.underline && !p.italic);

        // A selection of mixed fonts and sizes: those fields stay, the others are taken.
        format::define(p, CharStyle{{}, {}, QColor(0, 0, 255), false, true, {}, {}, {}});
        QCOMPARE(p.fontName, u"楷体"_s);
        QCOMPARE(p.fontSize, 11);
        // Pure blue is 255 × 65536 = 0xFF0000. The empty underline field left underline on, while
        // bold and italic were taken from the new style.
        QCOMPARE(p.color, QString::number(0xFF0000));
        QVERIFY(!p.bold && p.italic && p.underline);
    }

    void painterWithoutNameDefinesInstead()
    {
        format::PainterFormat p;
        // A painter with no font name gives no style to apply.
        QVERIFY(!format::painterStyle(p));
        format::define(p, CharStyle{{}, 12.0, QColor(Qt::black), true, false, false, false, {}});
        QVERIFY(!format::painterStyle(p)); // a mixed font leaves the name empty: apply defines again
        p.fontName = u"宋体"_s;
        const auto s = format::painterStyle(p);
        QVERIFY(s);
        QCOMPARE(s->fontSize, std::optional<double>(12));
        QCOMPARE(s->color, std::optional<QColor>(QColor(Qt::black)));
        // No character offset comes back even when the style had one, so the painter does not
        // carry the script position.
        QVERIFY(!s->charOffset);
    }

    // --- effect text ---

    void gradientStep_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("step");
        QTest::newRow("black to white") << 0 << 255 << 1;
        QTest::newRow("white to black") << 255 << 0 << -1;
        // The rows fit (to - from) / 256 rounded half to even. 255 gives 0.996, rounded to 1; 128
        // gives exactly 0.5, rounded to 0; 129 gives 1.
        QTest::newRow("128 apart is flat (tie to even)") << 0 << 128 << 0;
        QTest::newRow("129 apart moves") << 0 << 129 << 1;
        QTest::newRow("equal") << 77 << 77 << 0;
    }
    void gradientStep()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, step);
        QCOMPARE(format::gradientStep(from, to), step);
    }

    void gradientRunsPastTheEndColour()
    {
        // The first column has already taken one step, so it shows 1 and not the start colour. The
        // channel reaches 255 at index 254 and stays there.
        const QList<QColor> across = format::gradientColors(QColor(0, 0, 0), QColor(255, 255, 255), 300);
        QCOMPARE(across[0], QColor(1, 1, 1));
        QCOMPARE(across[253], QColor(254, 254, 254));
        QCOMPARE(across[254], QColor(255, 255, 255)); // white after 255 columns
        QCOMPARE(across[299], QColor(255, 255, 255));
        // Down moves twice as fast; a channel keeps moving past its end colour until 0 or 255.
        const QList<QColor> down = format::gradientColors(QColor(200, 10, 50), QColor(10, 200, 50), 120, 2);
        // With the rate of 2, red drops 2 and green rises 2 per column. At index 119 red would be
        // 200 - 240, so it stops at 0, and green reaches 10 + 240 = 250.
        QCOMPARE(down[0], QColor(198, 12, 50));
        QCOMPARE(down[119], QColor(0, 250, 50));
    }

    void drawnGradientHasTheStepsPerPixel()
    {
        format::EffectText e;
        // An empty text leaves only the background in the image, so each pixel can be checked.
        e.text.clear();
        e.background = format::EffectText::Background::Gradient;
        e.gradientFrom = QColor(0, 0, 0);
        e.gradientTo = QColor(255, 255, 255);
        e.shadow = false;
        e.lightEdge = false;
        e.widthTwips = 300 * 15; // 300 pixels
        e.heightTwips = 4 * 15;
        const QImage across = format::drawEffectText(e);
        QCOMPARE(across.size(), QSize(300, 4));
        QCOMPARE(across.pixelColor(0, 3), QColor(1, 1, 1));
        QCOMPARE(across.pixelColor(100, 0), QColor(101, 101, 101));
        QCOMPARE(across.pixelColor(299, 2), QColor(255, 255, 255));

        e.vertical = true;
        e.widthTwips = 3 * 15;
        e.heightTwips = 200 * 15;
        const QImage down = format::drawEffectText(e);
        // In the vertical picture each row moves 2, so row 0 is 2 and row 9 is 20. By row 150 the
        // channel has stopped at 255.
        QCOMPARE(down.pixelColor(1, 0), QColor(2, 2, 2));
        QCOMPARE(down.pixelColor(2, 9), QColor(20, 20, 20));
        QCOMPARE(down.pixelColor(0, 150), QColor(255, 255, 255));
    }

    void lightEdgeAndEmptySize()
    {
        format::EffectText e;
        e.text.clear();
        e.plain = QColor(10, 20, 30);
        e.widthTwips = 150;
        e.heightTwips = 150;
        const QImage framed = format::drawEffectText(e);
        QCOMPARE(framed.size(), QSize(11, 11)); // 10 twips larger each way
        // The light edge is left as set on a new EffectText. It shows along the top row and the
        // left column, and the plain background fills the inside.
        QCOMPARE(framed.pixelColor(5, 0), QColor(240, 255, 255));
        QCOMPARE(framed.pixelColor(0, 5), QColor(240, 255, 255));
        QCOMPARE(framed.pixelColor(5, 5), QColor(10, 20, 30));

        e.lightEdge = false;
        e.widthTwips = 0;
        e.heightTwips = 0;
        // A zero size still gives a one-pixel image.
        QCOMPARE(format::drawEffectText(e).size(), QSize(1, 1)); // still a picture to save
    }

    void textAndShadowAreDrawn()
    {
        format::EffectText e;
        e.text = u"墨"_s;
        e.font.setPointSize(20);
        e.color = QColor(255, 0, 0);
        e.shadowX = 5;
        e.shadowY = 5;
        e.lightEdge = false;
        e.widthTwips = 60 * 15;
        e.heightTwips = 60 * 15;
        const QImage image = format::drawEffectText(e);
        // Red marks the glyph itself; grey 200 is expected where the shadow, offset by 5 each way,
        // shows.
        bool red = false;
        bool grey = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red |= c == QColor(255, 0, 0);
                grey |= c == QColor(200, 200, 200);
            }
        }
        QVERIFY(red);
        QVERIFY(grey);
    }

    void sizeBoxes()
    {
        // Room for the font adds 100 across and 80 down. The shadow offsets -3 and 2 add 206
        // across and 164 down, so a negative offset still grows the box.
        QCOMPARE(format::sizeForFont(QSize(1000, 300)), QSize(1100, 380));
        QCOMPARE(format::sizeForShadow(QSize(1000, 300), -3, 2), QSize(1206, 464));
    }
};

// A GUI application object is created here, not the GUI-less one, because these tests draw text
// with fonts into images.
QTEST_MAIN(TestFormatRules)
#include "tst_formatrules.moc"
