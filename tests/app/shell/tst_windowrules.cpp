// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/documentlifecycle.h"
#include "app/shell/menustate.h"
#include "app/shell/windowrules.h"

#include <QRect>
#include <QTest>

using namespace Qt::StringLiterals;
using app::LockedKeyAction;

// Qt Test runs each private slot as a test function, and a slot named with a _data suffix fills
// the rows that its twin then reads back through QFETCH.
class TestWindowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The wide-character rule is checked against the encoder itself: a character counts as wide
    // exactly when its GB18030 encoding takes more than one byte.
    void wideMeansMoreThanOneGbkByte()
    {
        // The loop covers only the Basic Multilingual Plane. Surrogate code units are skipped
        // because a lone one is not a character that can be encoded.
        for (char32_t u = 0; u <= 0xffff; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const QChar c{char16_t(u)};
            const QByteArray bytes = document::encodeGb18030(QStringView(&c, 1));
            // An unmapped character comes back as "?", so such points are left out rather than
            // counted as narrow. A real question mark still passes through.
            if (bytes == "?" && u != U'?')
                continue; // a few private-use points that iconv's GB18030 no longer maps
            const bool multiByte = bytes.size() > 1;
            QVERIFY2(app::isWideChar(c) == multiByte, qPrintable(QString::number(uint(u), 16)));
        }
        // Characters outside the Basic Multilingual Plane are beyond the loop's reach, so one
        // supplementary character is checked on its own and must count as wide.
        QVERIFY(app::isWideChar(U'\U00020000'));
    }

    // Whatever the settings file says, the window fits the screen.
    void placementFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // The largest value a stored twip field can hold, converted to pixels, stands for a
        // settings file with absurd coordinates.
        const int huge = app::twipsToPixels(2147483647);
        QTest::newRow("fits already") << QRect(10, 20, 800, 600) << QRect(10, 20, 800, 600);
        QTest::newRow("largest width") << QRect(0, 0, huge, 600) << QRect(0, 0, 1920, 600);
        QTest::newRow("1,500,000 twips") << QRect(0, 0, app::twipsToPixels(1500000), app::twipsToPixels(1500000))
                                         << QRect(0, 0, 1920, 1040);
        // The x coordinate is pulled back until the right edge meets the screen's: 1920 - 800 =
        // 1120. y and size are kept as stored.
        QTest::newRow("off to the right") << QRect(huge, 5, 800, 600) << QRect(1120, 5, 800, 600);
        QTest::newRow("off to the top left") << QRect(-huge, -huge, 800, 600) << QRect(0, 0, 800, 600);
    }
    void placementFitsTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        // Each stored rectangle is fitted against a fixed 1920x1040 screen, so the expected
        // rectangles are written in that screen's terms.
        QCOMPARE(app::fitPlacement(stored, QRect(0, 0, 1920, 1040)), placed);
    }

    void firstPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        // 1600x1000 scaled to four fifths is 1280x800. Centring leaves (1600-1280)/2 = 160 and
        // (1000-800)/2 = 100.
        QTest::newRow("large screen: four fifths, centred") << QRect(0, 0, 1600, 1000) << QRect(160, 100, 1280, 800);
        // The offset is taken from the available area's origin: 1920 + (1000-800)/2 = 2020.
        QTest::newRow("second screen") << QRect(1920, 0, 1000, 1000) << QRect(2020, 100, 800, 800);
        // The 727x500 size is kept and centred: (800-727)/2 rounds down to 36, and (600-500)/2 =
        // 50.
        QTest::newRow("small screen: the design size") << QRect(0, 0, 800, 600) << QRect(36, 50, 727, 500);
        // When the design size does not fit, the window takes the whole available area.
        QTest::newRow("tiny screen: all of it") << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    }
    void firstPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(app::firstPlacement(available), placed);
    }

    void lockedKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        // The caretAfter column is compared only when the after column is not null.
        QTest::addColumn<QString>("after"); // null: the editor's own handling, not checked
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<bool>("beep");

        const int undo = LockedKeyAction::Undo, moveCaret = LockedKeyAction::MoveCaret,
                  lineDown = LockedKeyAction::LineDown, replace = LockedKeyAction::Replace,
                  insert = LockedKeyAction::InsertNormally, rowBelow = LockedKeyAction::MoveToRowBelow;
        // Key_unknown marks an ordinary typed character, so only the typed column decides the
        // outcome.
        const int other = Qt::Key_unknown;

        // Backspace and Delete on locked text both map to Undo, and the text and caret are left as
        // they were.
        QTest::newRow("backspace") << u"ab"_s << 1 << int(Qt::Key_Backspace) << u"\b"_s << undo << u"ab"_s << 1 << false;
        QTest::newRow("delete") << u"ab"_s << 1 << int(Qt::Key_Delete) << QString() << undo << u"ab"_s << 1 << false;
        QTest::newRow("tab") << u"a│bcde"_s << 0 << int(Qt::Key_Tab) << u"\t"_s << moveCaret << u"a│bcde"_s << 4 << false;
        // Starting at 0, the caret is expected to land at 5, after the "c", with the CRLF pair
        // counted as a single step.
        QTest::newRow("tab-steps-crlf-once") << u"ab\r\ncd"_s << 0 << int(Qt::Key_Tab) << u"\t"_s << moveCaret << u"ab\r\ncd"_s << 5 << false;
        QTest::newRow("tab-stops-at-end") << u"ab"_s << 1 << int(Qt::Key_Tab) << u"\t"_s << moveCaret << u"ab"_s << 2 << false;
        QTest::newRow("enter") << u"ab\r\ncd"_s << 1 << int(Qt::Key_Return) << u"\r"_s << lineDown << u"ab\r\ncd"_s << 1 << false;
        QTest::newRow("keypad-enter") << u"ab"_s << 1 << int(Qt::Key_Enter) << u"\r"_s << lineDown << u"ab"_s << 1 << false;
        // The space moves the caret past both code units of the supplementary character, from 0 to
        // 2, rather than stopping between them.
        QTest::newRow("space-over-pair") << u"𠀀b"_s << 0 << int(Qt::Key_Space) << u" "_s << moveCaret << u"𠀀b"_s << 2 << false;
        QTest::newRow("narrow-before-line") << u"│x"_s << 0 << other << u"a"_s << moveCaret << u"│x"_s << 1 << false;
        QTest::newRow("wide-before-line") << u"║x"_s << 0 << other << u"中"_s << moveCaret << u"║x"_s << 1 << false;
        QTest::newRow("narrow-over-narrow") << u"ab│"_s << 0 << other << u"x"_s << replace << u"xb│"_s << 1 << false;
        // The one-column typed character goes over a two-column one. The replacement is the filler
        // " ", and the typed "x" is inserted before it, which gives "x │".
        QTest::newRow("narrow-over-wide") << u"中│"_s << 0 << other << u"x"_s << replace << u"x │"_s << 1 << false;
        QTest::newRow("narrow-over-pair") << u"𠀀│"_s << 0 << other << u"x"_s << replace << u"x │"_s << 1 << false;
        QTest::newRow("wide-over-two-narrow") << u"ab│"_s << 0 << other << u"中"_s << replace << u"中│"_s << 1 << false;
        QTest::newRow("wide-over-narrow-wide") << u"a文│"_s << 0 << other << u"中"_s << replace << u"中 │"_s << 1 << false;
        QTest::newRow("wide-over-wide-narrow") << u"文a┃"_s << 0 << other << u"中"_s << replace << u"中 ┃"_s << 1 << false;
        // Starting at caret 1, both two-column characters are replaced by two spaces, and the
        // typed character goes in front. The caret ends at 1 + 1 = 2.
        QTest::newRow("wide-over-two-wide") << u"x文字│"_s << 1 << other << u"中"_s << replace << u"x中  │"_s << 2 << false;
        QTest::newRow("wide-over-wide-pair") << u"文𠀀│"_s << 0 << other << u"中"_s << replace << u"中  │"_s << 1 << false;
        QTest::newRow("pair-typed") << u"ab│"_s << 0 << other << u"𠀀"_s << replace << u"𠀀│"_s << 2 << false;
        // There is too little room before the line character for a two-column character. The caret
        // moves on to 2 with a beep instead of overwriting the line.
        QTest::newRow("wide-no-room") << u"a│"_s << 0 << other << u"中"_s << moveCaret << u"a│"_s << 2 << true;
        QTest::newRow("wide-no-room-pair") << u"𠀀│"_s << 0 << other << u"中"_s << moveCaret << u"𠀀│"_s << 3 << true;
        // At caret 4 the row ends in CRLF. The action moves the caret to the row below (4 + 2 = 6)
        // and beeps.
        QTest::newRow("wide-at-row-end") << u"│ab│\r\n├──┤"_s << 4 << other << u"中"_s << rowBelow << u"│ab│\r\n├──┤"_s << 6 << true;
        // At the end of a row a narrow character is inserted normally and does not step over the
        // line break.
        QTest::newRow("narrow-at-row-end") << u"ab\r\ncd"_s << 2 << other << u"x"_s << insert << u"abx\r\ncd"_s << 3 << false;
        QTest::newRow("wide-last-before-break") << u"ab\r\ncd"_s << 1 << other << u"中"_s << replace << u"a中\r\ncd"_s << 2 << false;
        QTest::newRow("wide-last-of-text") << u"ab"_s << 1 << other << u"中"_s << replace << u"a中"_s << 2 << false;
        QTest::newRow("end-of-text") << u"ab"_s << 2 << other << u"中"_s << insert << u"ab中"_s << 3 << false;
        // A control key such as Ctrl+Z passes through as a normal insert. Its after column is
        // null, so the editor's result is not simulated.
        QTest::newRow("shortcut-passes") << u"ab"_s << 1 << int(Qt::Key_Z) << u"\x1a"_s << insert << QString() << 0 << false;
    }

    void lockedKey()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QFETCH(bool, beep);

        const LockedKeyAction a = app::lockedKeyAction(text, caret, key, typed);
        QCOMPARE(int(a.kind), kind);
        QCOMPARE(a.beep, beep);
        // With a null expected text, only the action kind and beep are checked, because the
        // editor's own handling is not reproduced here.
        if (after.isNull())
            return;

        // What the editor makes of the action.
        QString result = text;
        int resultCaret = caret;
        switch (a.kind) {
        case LockedKeyAction::Replace:
            // The covered span is first replaced with the returned filler, and the typed text is
            // then inserted in front of it. The replacement therefore holds only what remains
            // after the new character, for example the padding spaces.
            result.replace(a.replaceStart, a.replaceLength, a.replacement);
            result.insert(a.replaceStart, typed);
            // For a Replace, the caret ends just after the typed text, measured from replaceStart
            // rather than from the old caret.
            resultCaret = a.replaceStart + int(typed.size());
            break;
        case LockedKeyAction::InsertNormally:
            result.insert(caret, typed);
            resultCaret = caret + int(typed.size());
            break;
        case LockedKeyAction::MoveCaret:
        case LockedKeyAction::MoveToRowBelow:
            // Both kinds only shift the caret by caretMove and never change the text.
            resultCaret = caret + a.caretMove;
            break;
        default:
            break;
        }
        QCOMPARE(result, after);
        QCOMPARE(resultCaret, caretAfter);
    }

    void clock_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale c = QLocale::c();
        // On the half hour the clock shows a star pattern instead of the time. An even second
        // gives one order and an odd second the other.
        QTest::newRow("half-even") << QTime(10, 30, 0) << c << u"☆★☆★"_s;
        QTest::newRow("half-odd") << QTime(10, 30, 1) << c << u"★☆★☆"_s;
        // Second 59 is odd, so this row expects the same star order as "half-odd".
        QTest::newRow("hour-odd") << QTime(9, 0, 59) << c << u"★☆★☆"_s;
        // One minute past the half hour, the plain time comes back, formatted here with the C
        // locale.
        QTest::newRow("minute-after") << QTime(10, 31, 0) << c << u"10:31:00"_s;
        QTest::newRow("zh_CN") << QTime(14, 5, 9) << QLocale(QLocale::Chinese, QLocale::China) << u"14:05:09"_s;
        QTest::newRow("en_US") << QTime(14, 5, 9) << QLocale(QLocale::English, QLocale::UnitedStates) << u"2:05:09 PM"_s;
        QTest::newRow("zh_TW") << QTime(15, 4, 5) << QLocale(QLocale::Chinese, QLocale::Taiwan) << u"下午3:04:05"_s;
    }

    void clock()
    {
        QFETCH(QTime, now);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(app::clockText(now, locale), expected);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The status texts are computed while the rows are built, so statusTexts only compares two
        // ready strings.
        QTest::newRow("line") << app::lineText(3, 40) << u"行:3/40"_s;
        QTest::newRow("column") << app::columnText(1) << u"列:1"_s;
        QTest::newRow("selected") << app::selectedCountText(12) << u"选定12字"_s;
        // A selection of zero characters gives a null string rather than a count.
        QTest::newRow("selected-none") << app::selectedCountText(0) << QString();
        QTest::newRow("size-empty") << app::fileSizeText(0) << u"该文件有:0字节"_s;
        QTest::newRow("size-big") << app::fileSizeText(3000000000LL) << u"该文件有:3000000000字节"_s;
        // The day is zero-padded to two digits and the month is not: 3 and 5 give "3月05日".
        QTest::newRow("date-short-month") << app::dateTipText(QDate(2024, 3, 5)) << u"2024年3月05日"_s;
        QTest::newRow("date-long-month") << app::dateTipText(QDate(2024, 12, 25)) << u"2024年12月25日"_s;
        QTest::newRow("size-whole") << app::fontSizeText(12) << u"12"_s;
        QTest::newRow("size-half") << app::fontSizeText(10.5) << u"10.5"_s;
        // A float argument must print as 10.65, not as the longer decimal the float widens to.
        QTest::newRow("size-single") << app::fontSizeText(10.65f) << u"10.65"_s;
    }

    void statusTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void saveInterval_data()
    {
        QTest::addColumn<QString>("answer");
        // The call is read through value_or(0), so a rejected answer and a literal 0 both give 0.
        // Only values from 1 to 30 after rounding count as accepted.
        QTest::addColumn<int>("minutes"); // 0: rejected
        QTest::newRow("five") << u"5"_s << 5;
        QTest::newRow("thirty") << u"30"_s << 30;
        QTest::newRow("rounded") << u"2.6"_s << 3;
        // Rounding is half up: 2.5 becomes 3.
        QTest::newRow("half-up") << u"2.5"_s << 3;
        QTest::newRow("blanks") << u" 7 "_s << 7;
        // Full-width digits are accepted like ASCII ones.
        QTest::newRow("full-width") << u"１５"_s << 15;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("rounds-to-zero") << u"0.4"_s << 0;
        QTest::newRow("thirty-one") << u"31"_s << 0;
        // 30.5 rounds up to 31, which is outside the range, so it is rejected even though the
        // input is under 31.
        QTest::newRow("rounds-past-thirty") << u"30.5"_s << 0;
        QTest::newRow("negative") << u"-3"_s << 0;
        QTest::newRow("text") << u"abc"_s << 0;
        QTest::newRow("unit") << u"5分钟"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("infinite") << u"inf"_s << 0;
    }

    void saveInterval()
    {
        QFETCH(QString, answer);
        QFETCH(int, minutes);
        QCOMPARE(app::parseSaveInterval(answer).value_or(0), minutes);
    }

    void autoSave_data()
    {
        // Runs of (ticks, enabled, interval minutes); the 1-based ticks that fire.
        QTest::addColumn<QList<int>>("runs");
        QTest::addColumn<QList<int>>("fires");
        // A five-minute interval fires every 300 ticks, so 700 ticks fire at 300 and 600.
        QTest::newRow("every-300") << QList<int>{700, 1, 5} << QList<int>{300, 600};
        QTest::newRow("zero-never") << QList<int>{5000, 1, 0} << QList<int>{};
        // The count stops while saving is off and resumes afterwards: 200 enabled ticks plus 100
        // more reach 300 at tick 800.
        QTest::newRow("off-keeps-count") << QList<int>{200, 1, 5, 500, 0, 5, 100, 1, 5} << QList<int>{800};
        // After 100 ticks the interval drops to one minute. The count of 101 already exceeds 60,
        // so tick 101 fires at once and tick 161 fires 60 ticks later.
        QTest::newRow("shorter-interval") << QList<int>{100, 1, 5, 61, 1, 1} << QList<int>{101, 161};
    }

    void autoSave()
    {
        QFETCH(QList<int>, runs);
        QFETCH(QList<int>, fires);
        app::AutoSaveCounter counter;
        QList<int> fired;
        int tick = 0;
        // The bound r + 2 < size reads only complete triples, so a trailing partial run is
        // ignored.
        for (qsizetype r = 0; r + 2 < runs.size(); r += 3) {
            for (int i = 0; i < runs[r]; ++i) {
                // The tick number is global across runs, so expected firing ticks are counted from
                // the first tick of the first run.
                ++tick;
                if (counter.tick(runs[r + 1] != 0, runs[r + 2]))
                    fired.append(tick);
            }
        }
        QCOMPARE(fired, fires);
    }

    void readFontList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // The file as written has CRLF after every name and an extra blank line. Reading it back
        // drops the blanks and returns the names sorted.
        const QString written = u"宋体\r\nArial\r\n黑体\r\n\r\n"_s;
        const QStringList sorted{u"Arial"_s, u"黑体"_s, u"宋体"_s};
        QTest::newRow("utf8") << written.toUtf8() << sorted;
        QTest::newRow("gb18030") << document::encodeGb18030(written) << sorted;
        // A leading UTF-8 byte-order mark must not end up inside the first name.
        QTest::newRow("utf8-mark") << (QByteArray("\xEF\xBB\xBF") + written.toUtf8()) << sorted;
        // Bare LF also separates names. Names differing only in case are both kept, in the order
        // this row expects.
        QTest::newRow("lf-and-case") << QByteArray("tahoma\nArial\narial\nTahoma")
                                     << QStringList{u"Arial"_s, u"arial"_s, u"Tahoma"_s, u"tahoma"_s};
        // Repeated names are kept once and empty lines are dropped.
        QTest::newRow("repeats-and-gaps") << u"楷体\r\n\r\n楷体\r\n仿宋\r\n\r\n"_s.toUtf8()
                                          << QStringList{u"仿宋"_s, u"楷体"_s};
        QTest::newRow("empty") << QByteArray() << QStringList();
        QByteArray damaged("\xFF\xFE");
        const QString lone = u"宋体\r\n"_s + QChar(0xDB00) + u"x\r\nArial\r\n"_s;
        // The bytes follow an FF FE mark with the string's raw UTF-16 code units, including the
        // unpaired 0xDB00.
        damaged.append(reinterpret_cast<const char *>(lone.utf16()), lone.size() * 2);
        QTest::newRow("utf16 holding a lone surrogate")
            << damaged << app::sortedFontNames({u"宋体"_s, QChar(0xDB00) + u"x"_s, u"Arial"_s});
    }

    void readFontList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(app::readFontList(bytes), expected);
    }

    void writeFontList_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<document::CodePage>("cp");
        QTest::addColumn<QByteArray>("bytes");
        const QStringList two{u"宋体"_s, u"Arial"_s};
        // Each name is followed by CRLF, and one more CRLF ends the list.
        QTest::newRow("utf8") << two << document::CodePage::Utf8 << u"宋体\r\nArial\r\n\r\n"_s.toUtf8();
        QTest::newRow("gb18030") << two << document::CodePage::Gb18030 << QByteArray("\xCB\xCE\xCC\xE5\r\nArial\r\n\r\n");
        // An empty list is written as a single CRLF.
        QTest::newRow("none") << QStringList() << document::CodePage::Utf8 << QByteArray("\r\n");
    }

    void writeFontList()
    {
        QFETCH(QStringList, families);
        QFETCH(document::CodePage, cp);
        QFETCH(QByteArray, bytes);
        QCOMPARE(app::writeFontList(families, cp), bytes);
        // The written bytes must read back as the same families in sorted order, which ties the
        // writer and reader together.
        QCOMPARE(app::readFontList(bytes), app::sortedFontNames(families));
    }

    void menuState_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<bool>("clipboardText");
        // With -1 the state's alignment is left at its default, and the test then expects no
        // button states at all.
        QTest::addColumn<int>("alignment"); // -1: the paragraphs differ
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<QStringList>("enabled");
        // An empty but non-null checkedButton expects all three buttons to be unchecked.
        QTest::addColumn<QString>("checkedButton"); // null: the buttons are left alone
        const QStringList all{u"mnecut"_s, u"mnecopy"_s, u"mnedele"_s, u"mnefanzhuan"_s, u"mnexword"_s, u"mnepaste"_s};
        // The first five names depend on a selection. Only "mnepaste" depends on the clipboard.
        const QStringList selectionItems = all.mid(0, 5);
        QTest::newRow("nothing to work on") << 0 << false << -1 << all << QStringList() << QString();
        QTest::newRow("a selection") << 2 << false << -1 << all << selectionItems << QString();
        // An item is enabled only when its command is bound as well as applicable. Here "mnecut"
        // is not bound, so only "mnecopy" turns on.
        QTest::newRow("a selection, commands missing") << 2 << false << -1 << QStringList{u"mnecopy"_s, u"mnepaste"_s}
                                                       << QStringList{u"mnecopy"_s} << QString();
        QTest::newRow("clipboard text") << 0 << true << -1 << all << QStringList{u"mnepaste"_s} << QString();
        // Clipboard text alone enables nothing when "mnepaste" is not among the bound commands.
        QTest::newRow("clipboard text, no paste command") << 0 << true << -1 << selectionItems << QStringList() << QString();
        QTest::newRow("left") << 0 << false << 0 << all << QStringList() << u"t2left"_s;
        QTest::newRow("right") << 0 << false << 1 << all << QStringList() << u"t2right"_s;
        QTest::newRow("centred") << 0 << false << 2 << all << QStringList() << u"t2mid"_s;
        // Alignment 3 has no button, so all three buttons are reported and all are unchecked.
        QTest::newRow("justified has no button") << 0 << false << 3 << all << QStringList() << u""_s;
    }
    void menuState()
    {
        QFETCH(int, selection);
        QFETCH(bool, clipboardText);
        QFETCH(int, alignment);
        QFETCH(QStringList, bound);
        QFETCH(QStringList, enabled);
        QFETCH(QString, checkedButton);
        app::EditorState state;
        state.selectionLength = selection;
        state.clipboardHasText = clipboardText;
        if (alignment >= 0)
            state.alignment = alignment;
        state.bound = QSet<QString>(bound.cbegin(), bound.cend());
        const app::MenuState menus = app::menuState(state);

        // Every rule item gets a state, so one that lost its selection or clipboard is disabled again.
        QCOMPARE(menus.enabled.size(), 6);
        for (auto it = menus.enabled.cbegin(); it != menus.enabled.cend(); ++it)
            QVERIFY2(it.value() == enabled.contains(it.key()), qPrintable(it.key()));
        // Each expected name must be in the map and true, so an expected name missing from the map
        // fails too.
        for (const QString &name : enabled)
            QVERIFY2(menus.enabled.value(name), qPrintable(name));

        if (checkedButton.isNull()) {
            QVERIFY(menus.checked.isEmpty());
            return;
        }
        // When alignment is known, all three alignment buttons get an explicit state, so a stale
        // check is cleared.
        QCOMPARE(menus.checked.size(), 3);
        for (const QString &button : {u"t2left"_s, u"t2mid"_s, u"t2right"_s}) {
            QVERIFY2(menus.checked.contains(button), qPrintable(button));
            QCOMPARE(menus.checked.value(button), button == checkedButton);
        }
    }
};

// The test runs with a core application and no GUI objects, which is enough for these functions
// that work on values only.
QTEST_GUILESS_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
