// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cleanup/cleanupcommands.h"
#include "app/format/effecttextwindow.h"
#include "app/format/formatcommands.h"
#include "app/session/edithistory.h"
#include "app/settings/datapaths.h"
#include "format/rules.h"
#include "platform/editorcontrol.h"

#include "statusbarlog.h"
#include "windowsession.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::EditorControl;

namespace {

// Only the format and cleanup commands are built into the window, so the actions and combo boxes
// looked up below come from these two.
const app::FeatureFactory kFeatures[] = {app::makeFormatCommands, app::makeCleanupCommands};

struct Session : test::WindowSession {
    Session()
    {
        // The factories must be set before start(), which builds the window.
        features = kFeatures;
        start();
        // Sans at 12 pt is the base size that later checks start from, for example 12 becoming 14
        // with mnzihao_0.
        editor().setFont(QFont(u"Sans"_s, 12));
        // Resetting the history keeps the setup from counting as an undoable step.
        window->editHistory().reset();
    }
    app::EditHistory &history() { return window->editHistory(); }
    // The solid-colour image is saved in the session folder; the path comes back even if the save
    // fails, so a later load may find no picture.
    QString savePicture(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    // Saves as RTF and opens the file again in a fresh control.
    std::unique_ptr<EditorControl> roundTrip()
    {
        // Returns nullptr on a failed save or load, so callers check it with QVERIFY before use.
        // The fresh control carries nothing over except what the RTF stores.
        const QString path = dir.filePath(u"round.rtf"_s);
        if (!editor().saveFile(path, EditorControl::RtfFile))
            return nullptr;
        auto back = std::make_unique<EditorControl>();
        if (!back->loadFile(path, EditorControl::RtfFile))
            return nullptr;
        return back;
    }
};

} // namespace

// Registers CharStyle with the meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(format::CharStyle)

class TestFormatCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard locations to test folders, so data files such as word.bmp do
    // not land in the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void superAndSubscript_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("offset");
        // Each row gives the command and the size and offset it must leave: superscript 8 pt
        // raised 80, subscript 10 pt lowered 40, normal 12 pt with no offset.
        QTest::newRow("superscript") << u"mnesbsz_0"_s << 8.0 << 80;
        QTest::newRow("subscript") << u"mnesbsz_1"_s << 10.0 << -40;
        QTest::newRow("normal") << u"mnesbsz_2"_s << 12.0 << 0;
    }
    void superAndSubscript()
    {
        QFETCH(QString, item);
        QFETCH(double, size);
        QFETCH(int, offset);
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"H2O"_s);
        e.select(1, 1);
        // The "2" starts at 12 pt with a raise of 80, so every row changes something, and normal
        // has a raise to clear.
        format::CharStyle raised; // so normal has something to put back
        raised.fontSize = 12.0;
        raised.charOffset = 80;
        e.setSelCharStyle(raised);
        // After this reset the command is the only step that undo can take back.
        s.history().reset();
        s.trigger(item);
        QCOMPARE(e.selFontSize(), std::optional<double>(size));
        QCOMPARE(e.selCharOffset(), std::optional<int>(offset));
        e.select(0, 1);
        // The neighbouring "H" keeps offset 0, so only the selected character moved.
        QCOMPARE(e.selCharOffset(), std::optional<int>(0)); // only the selection moves
        // One undo step puts size and offset back together.
        s.history().undo();
        e.select(1, 1);
        QCOMPARE(e.selFontSize(), std::optional<double>(12));
        QCOMPARE(e.selCharOffset(), std::optional<int>(80));
    }

    void sizeSteps()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙\r\n丙"_s);
        e.select(0, 1);
        // 2 pt is the smallest size: shrinking leaves it at 2.
        e.setSelFontSize(2);
        s.trigger(u"mnzihao_1"_s);
        QCOMPARE(e.selFontSize(), std::optional<double>(2)); // 2 pt does not shrink

        e.select(0, e.textLength());
        e.setSelFontSize(12);
        // Setting the start collapses the selection to a caret at 2, so the next command sees no
        // selection.
        e.setSelStart(2);
        s.trigger(u"mnzihao_0"_s);
        // Nothing selected: the whole text grows and stays selected.
        QCOMPARE(e.selStart(), 0);
        QCOMPARE(e.selLength(), e.textLength());
        QCOMPARE(e.selFontSize(), std::optional<double>(14));

        // Undo also gives an empty last paragraph its old size back: the caret there types in it.
        e.setText(u"甲乙\r\n"_s);
        s.history().reset();
        s.trigger(u"mnzihao_0"_s);
        s.history().undo();
        e.setSelStart(e.textLength());
        QCOMPARE(e.selFontSize(), std::optional<double>(12));
    }

    void mixedSizesStepEachRun_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("body");
        QTest::addColumn<double>("tiny");
        // Every run moves by 2 pt: enlarge gives 22→24, 12→14, 2→4; shrink gives 22→20, 12→10, and
        // 2 stays at its floor.
        QTest::newRow("enlarge") << u"mnzihao_0"_s << 24.0 << 14.0 << 4.0;
        QTest::newRow("shrink, 2 pt stays") << u"mnzihao_1"_s << 20.0 << 10.0 << 2.0;
    }
    void mixedSizesStepEachRun()
    {
        QFETCH(QString, item);
        QFETCH(double, heading);
        QFETCH(double, body);
        QFETCH(double, tiny);
        Session s;
        EditorControl &e = s.editor();
        // Positions: 0–1 are the heading, 2–3 the line break, 4–7 the body, 8 the single small
        // character.
        e.setText(u"标题\r\n正文正文小"_s);
        e.select(0, 2);
        e.setSelFontSize(22);
        e.select(8, 1);
        e.setSelFontSize(2);
        e.select(0, 2);
        format::CharStyle raised; // a raise in points must survive the new size
        raised.charOffset = 60;
        e.setSelCharStyle(raised);
        s.history().reset();
        e.select(0, e.textLength());
        s.trigger(item);
        // A mixed selection reports no single size; it stays nullopt after the command.
        QVERIFY(!e.selFontSize()); // the selection keeps its variety
        e.select(0, 2);
        QCOMPARE(e.selFontSize(), std::optional<double>(heading));
        // The heading's raise of 60 survives its new size.
        QCOMPARE(e.selCharOffset(), std::optional<int>(60));
        e.select(4, 4);
        QCOMPARE(e.selFontSize(), std::optional<double>(body));
        e.select(8, 1);
        QCOMPARE(e.selFontSize(), std::optional<double>(tiny));
        // One undo puts every size back.
        s.history().undo();
        e.select(0, 2);
        QCOMPARE(e.selFontSize(), std::optional<double>(22));
        e.select(4, 4);
        QCOMPARE(e.selFontSize(), std::optional<double>(12));
    }

    void colourWithoutSelectionColoursEverything()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙\r\n丙丁"_s);
        e.setSelStart(4);
        // The queued colour answers the colour dialog of t2color.
        s.prompter.enqueue(QColor(200, 0, 0));
        s.trigger(u"t2color"_s);
        // Unlike the size step, colouring everything leaves a caret at 0 and no selection.
        QCOMPARE(e.selStart(), 0);
        QCOMPARE(e.selLength(), 0);
        e.select(0, e.textLength());
        QCOMPARE(e.selColor(), std::optional<QColor>(QColor(200, 0, 0)));
    }

    // A novel-sized text: formatting all of it, or a long stretch, and undoing it keep every character
    // right, and the view stays on the paragraph it showed.
    void longDocumentFormatsAndView()
    {
        Session s;
        EditorControl &e = s.editor();
        e.widget()->resize(600, 400);
        e.widget()->show();
        QString text;
        // 8000 paragraphs, each a number, 80 characters and CRLF.
        for (int i = 0; i < 8000; ++i)
            text += QString::number(i) + QString(80, u'字') + u"\r\n"_s;
        e.setText(text);
        s.history().reset();

        e.setSelStart(e.textLength() / 2);
        // mneall selects everything, wherever the caret was.
        s.trigger(u"mneall"_s);
        QCOMPARE(e.selStart(), 0);
        QCOMPARE(e.selLength(), e.textLength());
        s.trigger(u"mnzihao_0"_s);
        QCOMPARE(e.selFontSize(), std::optional<double>(14));
        // The undo restores the full selection as well as the 12 pt size.
        s.history().undo();
        QCOMPARE(e.selStart(), 0);
        QCOMPARE(e.selLength(), e.textLength());
        QCOMPARE(e.selFontSize(), std::optional<double>(12));

        // The second half: the view shows where the selection starts, and stays there.
        const int half = e.textLength() / 2;
        e.select(half, e.textLength() - half);
        // topParagraph is the paragraph shown at the top of the view; above 3000 means the view
        // moved to the selection start in the second half.
        const int top = e.place().topParagraph;
        QVERIFY(top > 3000);
        s.trigger(u"mnzihao_0"_s);
        QCOMPARE(e.place().topParagraph, top);
        QCOMPARE(e.selFontSize(), std::optional<double>(14));
        e.select(0, half);
        QCOMPARE(e.selFontSize(), std::optional<double>(12));
        // Formatting and undoing changed no character of the text.
        QCOMPARE(e.text(), text);
    }

    void firstLineIndentSwitch()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"一段文字"_s);
        e.setSelIndent(0);
        e.setSelHangingIndent(0);
        // mnodssj is checkable. Switching it on sets a first-line indent of 8 mm with a hanging
        // indent of −16 mm, both given in twips.
        s.trigger(u"mnodssj"_s);
        QVERIFY(s.action(u"mnodssj"_s)->isChecked());
        QCOMPARE(e.selIndent(), std::optional<int>(format::twipsFromMm(8)));
        QCOMPARE(e.selHangingIndent(), std::optional<int>(format::twipsFromMm(-16)));
        s.trigger(u"mnodssj"_s);
        QVERIFY(!s.action(u"mnodssj"_s)->isChecked());
        QCOMPARE(e.selIndent(), std::optional<int>(0));
        // Switching it off clears only the first-line indent; the hanging value is left at −16 mm.
        QCOMPARE(e.selHangingIndent(), std::optional<int>(format::twipsFromMm(-16)));
    }

    void toggleButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("bold") << u"t2chuti"_s;
        QTest::newRow("italic") << u"t2xieti"_s;
        QTest::newRow("underline") << u"t2xiahua"_s;
    }
    void toggleButtons()
    {
        QFETCH(QString, button);
        Session s;
        EditorControl &e = s.editor();
        // Picks the getter that matches the button under test.
        const auto get = [&] {
            return button == u"t2chuti" ? e.selBold() : button == u"t2xieti" ? e.selItalic() : e.selUnderline();
        };
        e.setText(u"甲乙丙"_s);
        e.select(0, 1);
        s.trigger(button); // off becomes on
        QCOMPARE(get(), std::optional<bool>(true));
        e.select(0, 3);
        // Only the first of three characters is on, so the state is mixed and reads nullopt.
        QCOMPARE(get(), std::optional<bool>()); // partly on
        // On a mixed selection the button turns the style off for all of it.
        s.trigger(button);
        QCOMPARE(get(), std::optional<bool>(false));
    }

    void sizeBoxNeedsASelection()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙"_s);
        QComboBox *sizes = s.window->findChild<QComboBox *>(u"listfont_1"_s);
        QVERIFY(sizes);
        // The size box offers 19 sizes.
        QCOMPARE(sizes->count(), 19);
        e.setSelStart(1);
        // With only a caret, the size box changes nothing, unlike mnzihao_0, which formats the
        // whole text.
        Q_EMIT sizes->textActivated(u"36"_s);
        e.select(0, 2);
        QCOMPARE(e.selFontSize(), std::optional<double>(12));
        Q_EMIT sizes->textActivated(u"36"_s);
        QCOMPARE(e.selFontSize(), std::optional<double>(36));
    }

    // Opened, an RTF document's size shows in the size box for the text at the caret, not the
    // editor's own size.
    void sizeBoxFollowsAnOpenedDocument()
    {
        Session s;
        // RTF counts \fs in half-points, so \fs24 is 12 pt.
        const QString path = s.write(u"big.rtf"_s, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\b Bold twelve\\par}");
        QVERIFY(s.window->document().openDocument(path));
        QComboBox *sizes = s.window->findChild<QComboBox *>(u"listfont_1"_s);
        QCOMPARE(s.editor().selStart(), 0);
        // QTRY_COMPARE keeps retrying until its timeout, so the box may update only after the
        // event loop has run.
        QTRY_COMPARE(sizes->currentText(), u"12"_s);
    }

    void clearFormattingKeepsIndents()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙"_s);
        e.select(0, 2);
        // The fields are name, size, colour, bold, italic, underline, strike-out and character
        // offset, here 40.
        e.setSelCharStyle({u"Serif"_s, 20.0, QColor(Qt::blue), true, true, true, true, 40});
        e.setSelAlignment(2);
        e.setSelBullet(true);
        e.setSelIndent(300);
        s.history().reset();
        // mnkilgs sets the font back to the editor's family at 12 pt, black, with no bold or
        // strike-out, and puts alignment and bullet back to their defaults; the raise of 40 stays.
        s.trigger(u"mnkilgs"_s);
        const format::CharStyle c = e.selCharStyle();
        QCOMPARE(c.fontName, std::optional<QString>(e.font().family()));
        QCOMPARE(c.fontSize, std::optional<double>(12));
        QCOMPARE(c.color, std::optional<QColor>(QColor(0, 0, 0)));
        QCOMPARE(c.bold, std::optional<bool>(false));
        QCOMPARE(c.strikeOut, std::optional<bool>(false));
        QCOMPARE(c.charOffset, std::optional<int>(40));
        QCOMPARE(e.selAlignment(), std::optional<int>(0));
        QCOMPARE(e.selBullet(), std::optional<bool>(false));
        // The whole reset is one undo step, which the next undo takes back completely.
        QCOMPARE(s.history().history().undoCount(), 1);
        s.history().undo();
        QCOMPARE(e.selAlignment(), std::optional<int>(2));
        QCOMPARE(e.selBullet(), std::optional<bool>(true));
        QCOMPARE(e.selCharStyle().fontSize, std::optional<double>(20));
    }

    void painter()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙丙丁"_s);
        e.select(0, 1);
        e.setSelCharStyle({u"Serif"_s, 10.5, QColor(Qt::red), true, {}, {}, {}, {}});
        s.history().reset();
        // Apply before any define takes the selection's format and changes nothing.
        s.trigger(u"mndygs_1"_s);
        QCOMPARE(s.history().history().undoCount(), 0);
        // Now it applies what it took, with the size in whole points.
        e.select(2, 2);
        s.trigger(u"mndygs_1"_s);
        QCOMPARE(e.selFontName(), std::optional<QString>(u"Serif"_s));
        // The size is applied in whole points: 10.5 becomes 11.
        QCOMPARE(e.selFontSize(), std::optional<double>(11));
        QCOMPARE(e.selColor(), std::optional<QColor>(QColor(Qt::red)));
        QCOMPARE(e.selBold(), std::optional<bool>(true));

        // The drop-down entries of the brush button run the same commands.
        e.select(1, 1);
        // dygs takes the plain format of 乙 and sxgs applies it to 甲, turning its bold off.
        s.trigger(u"dygs"_s);
        e.select(0, 1);
        s.trigger(u"sxgs"_s);
        QCOMPARE(e.selBold(), std::optional<bool>(false));
    }

    void painterOnMixedFontsDefinesAgain()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙"_s);
        e.select(0, 1);
        e.setSelFontName(u"Serif"_s);
        e.select(0, 2);
        // The two characters use different fonts, so the taken font name stays empty.
        s.trigger(u"mndygs_0"_s); // mixed fonts: the name stays empty
        e.select(1, 1);
        e.setSelBold(true);
        s.history().reset();
        e.select(0, 1);
        // With the font name empty, mndygs_1 defines again from 甲 (Serif, not bold) and applies
        // nothing.
        s.trigger(u"mndygs_1"_s);
        QCOMPARE(s.history().history().undoCount(), 0); // defined, not applied
        e.select(1, 1);
        s.trigger(u"mndygs_1"_s);
        // The second mndygs_1 applies that definition to 乙, clearing its bold and setting Serif.
        QCOMPARE(e.selBold(), std::optional<bool>(false));
        QCOMPARE(e.selFontName(), std::optional<QString>(u"Serif"_s));
    }

    void lockTwice()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲"_s);
        QAction *lock = s.action(u"mnolock"_s);
        // mnolock toggles: the action's text switches between the two labels, and typed keys are
        // ignored while the editor is locked.
        s.trigger(u"mnolock"_s);
        QVERIFY(e.locked());
        QCOMPARE(lock->text(), u"允许编辑(&E)"_s);
        e.widget()->setFocus();
        QTest::keyClicks(e.widget(), u"x"_s);
        QCOMPARE(e.text(), u"甲"_s);
        s.trigger(u"mnolock"_s);
        QVERIFY(!e.locked());
        QCOMPARE(lock->text(), u"禁止编辑(&E)"_s);
    }

    void protectTwice()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙丙"_s);
        e.select(1, 1);
        // mnesafeit marks the selection as protected and colours it grey.
        s.trigger(u"mnesafeit"_s);
        QCOMPARE(e.selColor(), std::optional<QColor>(QColor(192, 192, 192)));
        QCOMPARE(e.selProtected(), std::optional<bool>(true));
        // Replacing protected text fails and returns false.
        QVERIFY(!e.setSelText(u"X"_s));
        QCOMPARE(e.text(), u"甲乙丙"_s);
        e.select(1, 1);
        s.trigger(u"mnesafeit"_s);
        QCOMPARE(e.selProtected(), std::optional<bool>(false));
        // Unprotecting gives the text the palette's window-text colour, not its earlier colour.
        QCOMPARE(e.selColor(), std::optional<QColor>(QApplication::palette().color(QPalette::WindowText)));
        QVERIFY(e.setSelText(u"X"_s));
        QCOMPARE(e.text(), u"甲X丙"_s);
    }

    void leftMarginDefault()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲\r\n乙\r\n丙"_s);
        // 0–3 covers 甲, its line break and 乙, so the first two paragraphs get the margin.
        e.select(0, 4);
        s.prompter.enqueue(u"8"_s);
        s.trigger(u"mnoleftrightbj_0"_s);
        QCOMPARE(s.prompter.shown().last().text, u"请输入段落左边界值"_s);
        QCOMPARE(s.prompter.shown().last().title, u"段落左边界设置"_s);
        QCOMPARE(s.prompter.shown().last().detail, u"8"_s);
        QCOMPARE(e.selIndent(), std::optional<int>(format::twipsFromMm(8)));
        e.select(6, 0);
        // Position 6 is 丙, which keeps its old indent.
        QVERIFY(e.selIndent() != std::optional<int>(format::twipsFromMm(8)));
        // Text or cancel changes nothing.
        e.select(6, 0);
        // "abc" is no number, so the right indent stays 0.
        s.prompter.enqueue(u"abc"_s);
        s.trigger(u"mnoleftrightbj_1"_s);
        QCOMPARE(e.selRightIndent(), std::optional<int>(0));
    }

    void lineSpacingIsAbsolute()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲\r\n乙\r\n丙"_s);
        const auto height = [&] { return e.widget()->document()->size().height(); };
        e.select(0, 1);
        // The first character is raised as superscript before the spacing changes.
        s.trigger(u"mnesbsz_0"_s);
        const qreal normal = height();
        s.trigger(u"mnusethj_0"_s);
        const qreal wide = height();
        QVERIFY(wide > normal);
        e.select(0, e.textLength());
        // Wide spacing sets an offset of 60 on every character, replacing the superscript's 80.
        QCOMPARE(e.selCharOffset(), std::optional<int>(60)); // the superscript's raise too
        s.trigger(u"mnusethj_0"_s);
        // Applying the wide spacing a second time does not change the height.
        QCOMPARE(height(), wide); // twice is once
        s.trigger(u"mnusethj_1"_s);
        QCOMPARE(height(), normal);
        e.select(0, e.textLength());
        // Normal spacing sets the offset back to 0 everywhere.
        QCOMPARE(e.selCharOffset(), std::optional<int>(0));
        // Each is one step: undo brings the wide spacing back.
        s.history().undo();
        QCOMPARE(height(), wide);
    }

    void wrapOffKeepsAParagraphOneLine()
    {
        Session s;
        s.window->resize(500, 400);
        s.window->show();
        EditorControl &e = s.editor();
        // 200 characters are wider than the 500-pixel window, so the paragraph wraps while
        // wrapping is on.
        const QString paragraph = QString(200, u'字');
        e.setText(paragraph);
        QVERIFY(e.lineCount() > 1);
        // mnoline unchecked means no wrapping, so the paragraph fits on one line.
        s.trigger(u"mnoline"_s);
        QVERIFY(!s.action(u"mnoline"_s)->isChecked());
        QCOMPARE(e.rightMargin(), EditorControl::NoWrap);
        QCOMPARE(e.lineCount(), 1);
        s.trigger(u"mnsdlcp_3"_s); // reflow by window width
        // Without wrapping, the reflow only appends CRLF and does not split the paragraph.
        QCOMPARE(e.text(), paragraph + u"\r\n"_s);
        s.trigger(u"mnoline"_s);
        QCOMPARE(e.rightMargin(), EditorControl::WrapAtWindowEdge);
        QVERIFY(e.lineCount() > 1);
    }

    void dragModeSwitch()
    {
        Session s;
        QAction *automatic = s.action(u"mnooletext_0"_s);
        QAction *manual = s.action(u"mnooletext_1"_s);
        // mnooletext_1 toggles: checking it a second time returns to automatic drop.
        s.trigger(u"mnooletext_1"_s);
        QVERIFY(manual->isChecked() && !automatic->isChecked());
        QCOMPARE(s.editor().dropMode(), int(EditorControl::ManualDrop));
        // t3tufang follows the mode later, so it is polled with QTRY_VERIFY.
        QTRY_VERIFY(s.action(u"t3tufang"_s)->isChecked());
        s.trigger(u"mnooletext_1"_s); // again: back to automatic
        QVERIFY(!manual->isChecked() && automatic->isChecked());
        QCOMPARE(s.editor().dropMode(), int(EditorControl::AutomaticDrop));
        QTRY_VERIFY(!s.action(u"t3tufang"_s)->isChecked());
    }

    void formatsSurviveRtf()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙丙丁\r\n第二段"_s);
        e.select(0, 2);
        // Bold, italic and underline are on, strike-out is off, and there is no offset.
        const format::CharStyle style{u"Serif"_s, 18.0, QColor(0, 128, 255), true, true, true, false, {}};
        e.setSelCharStyle(style);
        e.select(2, 1);
        // The superscript on position 2 must come back from the file as 8 pt raised 80.
        s.trigger(u"mnesbsz_0"_s);
        // Positions 6–8 are the second paragraph: mnemidu gives it alignment 2 and mnxiangmu gives
        // it bullets.
        e.select(6, 3);
        s.trigger(u"mnemidu"_s);
        s.trigger(u"mnxiangmu"_s);
        const auto back = s.roundTrip();
        QVERIFY(back);
        QCOMPARE(back->text(), e.text());
        back->select(0, 2);
        const format::CharStyle read = back->selCharStyle();
        QCOMPARE(read.fontName, style.fontName);
        QCOMPARE(read.fontSize, style.fontSize);
        QCOMPARE(read.color, style.color);
        QCOMPARE(read.bold, style.bold);
        QCOMPARE(read.italic, style.italic);
        QCOMPARE(read.underline, style.underline);
        back->select(2, 1);
        QCOMPARE(back->selFontSize(), std::optional<double>(8));
        QCOMPARE(back->selCharOffset(), std::optional<int>(80));
        back->select(6, 3);
        QCOMPARE(back->selAlignment(), std::optional<int>(2));
        QCOMPARE(back->selBullet(), std::optional<bool>(true));
    }

    void pictureGoesInWithoutTheClipboard()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙"_s);
        e.setSelStart(1);
        // The user's clipboard text must survive the insertion unchanged.
        QGuiApplication::clipboard()->setText(u"用户的剪贴板"_s);
        s.prompter.enqueue(s.savePicture(u"p.bmp"_s, QSize(7, 5)));
        s.trigger(u"mnibmp"_s);
        // The picture is inserted at the caret and appears in the text as U+FFFC.
        QCOMPARE(e.text(), u"甲\uFFFC乙"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"用户的剪贴板"_s);
        const auto back = s.roundTrip();
        QVERIFY(back);
        QCOMPARE(back->text(), u"甲\uFFFC乙"_s);

        // A file that is no picture says so and inserts nothing.
        s.prompter.enqueue(s.write(u"not.bmp"_s, "text"));
        s.trigger(u"mnibmp"_s);
        QCOMPARE(s.messages().last(), u"没有选择图片！"_s);
        QCOMPARE(e.text(), u"甲\uFFFC乙"_s);
    }

    void embeddedFileSurvivesRtf()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"甲乙"_s);
        e.setSelStart(1);
        // The length is given explicitly because of the embedded NUL; the bytes include braces, a
        // backslash and 0xFF, which RTF treats specially.
        const QByteArray bytes("\x00\x01binary{}\\\xff", 12);
        s.prompter.enqueue(s.write(u"附件.dat"_s, bytes));
        s.trigger(u"mniole"_s);
        QCOMPARE(e.text(), u"甲\uFFFC乙"_s);
        const auto back = s.roundTrip();
        QVERIFY(back);
        const auto object = back->objectAt(1);
        QVERIFY(object);
        QCOMPARE(object->name, u"附件.dat"_s);
        QCOMPARE(object->bytes, bytes);
        // Position 0 is plain text, so it holds no object.
        QVERIFY(!back->objectAt(0));
    }

    void effectTextPreviewAndInsert()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"特效"_s);
        e.select(0, 2);
        // mnispword opens Frm3dtxt with the selected text.
        s.trigger(u"mnispword"_s);
        auto *w = s.window->findChild<app::Frm3dtxt *>(u"Frm3dtxt"_s);
        QVERIFY(w);
        QCOMPARE(w->effect().text, u"特效"_s);
        // No picture saved yet in this data folder: Insert inserts nothing and says nothing.
        QVERIFY(!w->insert());
        QCOMPARE(e.text(), u"特效"_s);
        QVERIFY(s.messages().isEmpty());

        // Cmdok_2 saves word.bmp in the data folder at the preview's size.
        QTest::mouseClick(w->findChild<QPushButton *>(u"Cmdok_2"_s), Qt::LeftButton);
        const QImage saved(app::dataFileForWriting(u"word.bmp"_s));
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), w->preview().size());
        e.setSelStart(2);
        // With a picture saved, Cmdok_0 inserts it at the caret.
        QTest::mouseClick(w->findChild<QPushButton *>(u"Cmdok_0"_s), Qt::LeftButton);
        QCOMPARE(e.text(), u"特效\uFFFC"_s);
    }

    // The font dialogs offer the colour with the font and give it back.
    void fontDialogsCarryTheColour()
    {
        using FontChoice = platform::Prompter::FontChoice;
        Session s;
        EditorControl &e = s.editor();
        e.setText(u"红字黑字"_s);
        e.select(0, 2);
        e.setSelColor(QColor(200, 0, 0));
        e.select(0, 2);
        // The queued FontChoice answers the font dialog with both a font and a colour.
        s.prompter.enqueue(QVariant::fromValue(FontChoice{QFont(u"Sans"_s, 20), QColor(0, 0, 255)}));
        s.trigger(u"mnefont"_s);
        // The prompter records the offered colour as the title, so this checks that the
        // selection's red was passed in.
        QCOMPARE(s.prompter.shown().last().title, QColor(200, 0, 0).name()); // offered as it is
        QCOMPARE(e.selColor(), std::optional<QColor>(QColor(0, 0, 255)));
        QCOMPARE(e.selFontSize(), std::optional<double>(20));
        // Several colours, no colour chosen: each keeps its own.
        e.select(0, 4);
        // A plain QFont carries no colour, so each run keeps its own colour and the mixed
        // selection reads nullopt.
        s.prompter.enqueue(QFont(u"Sans"_s, 14));
        s.trigger(u"mnefont"_s);
        QVERIFY(!e.selColor());
        QCOMPARE(e.selFontSize(), std::optional<double>(14));

        e.select(0, 2);
        s.trigger(u"mnispword"_s);
        auto *w = s.window->findChild<app::Frm3dtxt *>(u"Frm3dtxt"_s);
        QVERIFY(w);
        s.prompter.enqueue(QVariant::fromValue(FontChoice{QFont(u"Sans"_s, 30), QColor(0, 128, 0)}));
        // The effect window's Cmdfont takes the font and the colour from the same dialog.
        QTest::mouseClick(w->findChild<QPushButton *>(u"Cmdfont"_s), Qt::LeftButton);
        QCOMPARE(w->effect().color, QColor(0, 128, 0));
        QCOMPARE(w->effect().font.pointSize(), 30);
    }

    // The background kind and the gradient's direction are two choices: choosing one keeps the other.
    void effectTextGradientStaysChosen()
    {
        Session s;
        s.editor().setText(u"特效"_s);
        s.editor().select(0, 2);
        s.trigger(u"mnispword"_s);
        auto *w = s.window->findChild<app::Frm3dtxt *>(u"Frm3dtxt"_s);
        QVERIFY(w);
        auto *gradient = w->findChild<QRadioButton *>(u"Opcol_1"_s);
        auto *vertical = w->findChild<QRadioButton *>(u"Opcol1_1"_s);
        // Choosing the gradient checks the default direction, Opcol1_0.
        QTest::mouseClick(gradient, Qt::LeftButton);
        QVERIFY(gradient->isChecked());
        QVERIFY(w->findChild<QRadioButton *>(u"Opcol1_0"_s)->isChecked());
        QTest::mouseClick(vertical, Qt::LeftButton);
        // Choosing vertical leaves the gradient checked, so the two choices behave as separate
        // groups.
        QVERIFY(gradient->isChecked());
        QCOMPARE(w->effect().background, format::EffectText::Background::Gradient);
        QVERIFY(w->effect().vertical);
        // The preview is drawn as a gradient: its top and bottom rows differ.
        s.prompter.enqueue(QColor(Qt::blue));
        // The blue queued above answers the colour picker opened from Labcol_2; Cmdok_2 then
        // redraws the preview.
        QTest::mouseClick(w->findChild<QLabel *>(u"Labcol_2"_s), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(u"Cmdok_2"_s), Qt::LeftButton);
        const QImage shown = w->preview();
        QVERIFY(!shown.isNull());
        // The top and bottom rows differ only if the preview is drawn as a vertical gradient.
        QVERIFY(shown.pixel(1, 1) != shown.pixel(1, shown.height() - 2));
    }

    void plainTextOpensInTheDefaultLook()
    {
        Session s;
        const QString path = s.write(u"novel.txt"_s, u"第一段\r\n第二段\r\n"_s.toUtf8());
        s.window->openFile(path);
        EditorControl &e = s.editor();
        e.select(0, e.textLength());
        // Plain text opens with an indent of 100 twips, left alignment, the palette's text colour
        // and the editor's family.
        QCOMPARE(e.selIndent(), std::optional<int>(100));
        QCOMPARE(e.selAlignment(), std::optional<int>(0));
        QCOMPARE(e.selColor(), std::optional<QColor>(QApplication::palette().color(QPalette::WindowText)));
        QCOMPARE(e.selFontName(), std::optional<QString>(e.font().family()));
    }

    void fontDemoWritesOneLinePerFont()
    {
        Session s;
        EditorControl &e = s.editor();
        e.setText(QString());
        // The empty string answers the prompt that mnifontdemo shows.
        s.prompter.enqueue(QString());
        test::StatusBarLog log(*s.window);
        s.trigger(u"mnifontdemo"_s);
        // The status bar is hidden while the demo is written and shown again afterwards with
        // StBar_2's text.
        QCOMPARE(log.entries, (QStringList{u"hidden"_s, u"shown: "_s + s.window->findChild<QLabel *>(u"StBar_2"_s)->text()}));
        const QStringList lines = e.text().split(u"\r\n"_s, Qt::SkipEmptyParts);
        // One non-empty line per installed font family, each 30 characters long.
        QCOMPARE(lines.size(), QFontDatabase::families().size());
        for (const QString &line : lines)
            QCOMPARE(line.size(), 30);
        // The whole demo is one undo step, and undoing it brings back the empty text.
        QCOMPARE(s.history().history().undoCount(), 1);
        s.history().undo();
        QCOMPARE(e.text(), QString());
    }
};

QTEST_MAIN(TestFormatCommands)
#include "tst_formatcommands.moc"
