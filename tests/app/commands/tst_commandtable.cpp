// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/commandtable.h"

#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using app::CommandEntry;

namespace {

// Table fields are plain C strings, so each check turns them into QString through UTF-8 before
// comparing them with the u""_s literals below.
QString str(const char *s) { return QString::fromUtf8(s); }

// Parses in PortableText, the same form the round-trip check writes back; an empty shortcut would
// give an empty sequence, and shortcutsParseAndAreBoundOnce skips those rows before calling this.
QKeySequence keys(const CommandEntry &c) { return QKeySequence(str(c.shortcut), QKeySequence::PortableText); }

// The rows a tool button's runs may name: the commands, not menus, separators or other buttons.
bool isItem(const CommandEntry &c)
{
    // A row with none of these bits counts as an item, so a row with NoFlags such as "mnfnew" is
    // one, while "t0view" (ToolButton) and "listfont_1" (FontBox) are not.
    return !(c.flags & (app::Menu | app::Separator | app::ToolBar | app::ToolButton | app::FontBox));
}

// Linear scan that returns the first row whose name matches, or nullptr; named rows are unique, so
// the first match is the only one, and callers fail the test on nullptr.
const CommandEntry *find(const QString &name)
{
    for (const CommandEntry &c : app::commandTable())
        if (str(c.name) == name)
            return &c;
    return nullptr;
}

} // namespace

class TestCommandTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the pointers are checked, so an empty string passes; the other tests read the fields
    // through str() and *c.field with no null checks of their own.
    void noNullFields()
    {
        // Builders dereference every text field, so "" stands for none.
        for (const CommandEntry &c : app::commandTable())
            QVERIFY(c.name && c.parent && c.caption && c.shortcut && c.runs && c.tip && c.icon);
    }

    void namesAreUnique()
    {
        // Holds the names met so far; unnamed rows never enter it.
        QSet<QString> seen;
        for (const CommandEntry &c : app::commandTable()) {
            const QString name = str(c.name);
            // Only a separator may go without a name, and its caption is printed on failure
            // because there is no name to show.
            if (name.isEmpty()) {
                QVERIFY2(c.flags & app::Separator, qPrintable(str(c.caption)));
                continue;
            }
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
    }

    // Rows must come in an order a builder can follow top to bottom: each parent is met before its
    // children and is a menu, bar or button, and a row without a parent is itself a menu or a bar.
    // For example "t0view" passes because "Toolb_0", a ToolBar row, comes earlier.
    void parentsComeFirst()
    {
        // Names of the rows passed so far, mapped to their flags, so a child can check both that
        // its parent exists and what kind of row it is.
        QHash<QString, unsigned> earlier;
        for (const CommandEntry &c : app::commandTable()) {
            const QString parent = str(c.parent);
            if (!parent.isEmpty()) {
                QVERIFY2(earlier.contains(parent), qPrintable(parent));
                QVERIFY2(earlier.value(parent) & (app::Menu | app::ToolBar | app::ToolButton), qPrintable(parent));
            } else {
                QVERIFY2(c.flags & (app::Menu | app::ToolBar), c.name);
            }
            // Unnamed separators are not recorded, so no row can name one as its parent.
            if (*c.name)
                earlier.insert(str(c.name), c.flags);
        }
    }

    void shortcutsParseAndAreBoundOnce()
    {
        // Maps each sequence to the row that took it first, so a clash can report both rows.
        QHash<QKeySequence, QString> owner;
        for (const CommandEntry &c : app::commandTable()) {
            if (!*c.shortcut)
                continue;
            const QKeySequence k = keys(c);
            // An empty sequence means the text did not parse; a count above one would be a
            // sequence of several chords.
            QVERIFY2(!k.isEmpty() && k.count() == 1, c.shortcut);
            // Written as Qt writes it back, so the text can be compared with what a QAction reports.
            QCOMPARE(k.toString(QKeySequence::PortableText), str(c.shortcut));
            // The message names the shortcut, then the row that took it first, then the row that
            // repeats it.
            QVERIFY2(!owner.contains(k),
                     qPrintable(u"%1 for %2 and %3"_s.arg(str(c.shortcut), owner.value(k), str(c.name))));
            owner.insert(k, str(c.name));
        }
    }

    void flagsAreConsistent()
    {
        for (const CommandEntry &c : app::commandTable()) {
            // A row that starts checked must also be checkable.
            if (c.flags & app::CheckedAtStart)
                QVERIFY2(c.flags & app::Checkable, c.name);
            // Separators carry "-" as their caption, as the "recent line" row of spotCheck_data
            // does.
            if (c.flags & app::Separator)
                QCOMPARE(str(c.caption), u"-"_s);
            // Every tool button needs a non-empty tip; a button such as "t4help" has no caption of
            // its own.
            if (c.flags & app::ToolButton)
                QVERIFY2(*c.tip, c.name);
            // Only the recent-file slots start without a caption; they are filled in at run time.
            if (isItem(c) && !*c.caption)
                QVERIFY2(str(c.name).startsWith(u"history_"_s) && (c.flags & app::HiddenAtStart), c.name);
        }
    }

    // Each non-empty runs field must name a row that exists and is an item, not a menu, separator,
    // bar, button or font box.
    void buttonsRunExistingItems()
    {
        for (const CommandEntry &c : app::commandTable()) {
            if (!*c.runs)
                continue;
            const CommandEntry *target = find(str(c.runs));
            // The failure message is the runs text that found no row.
            QVERIFY2(target, c.runs);
            QVERIFY2(isItem(*target), c.runs);
        }
    }

    // Only top-level menus that start visible count, in table order; "mnuduanyu" has no parent but
    // is HiddenAtStart, so it stays off this list.
    void menuBarHoldsNineMenusInOrder()
    {
        QStringList captions;
        for (const CommandEntry &c : app::commandTable())
            if ((c.flags & app::Menu) && !*c.parent && !(c.flags & app::HiddenAtStart))
                captions << str(c.caption);
        // The captions keep their & mnemonics, so changing an access key or the order of the menus
        // fails here.
        QCOMPARE(captions, (QStringList{u"文件(&F)"_s, u"编辑(&E)"_s, u"搜索(&S)"_s, u"插入(&I)"_s, u"格式(&O)"_s,
                                        u"工具(&T)"_s, u"选项(&O)"_s, u"设置(&Z)"_s, u"帮助(&H)"_s}));
    }

    // ToolBar rows are collected at any level, by name, in table order.
    void fourToolBarsInOrder()
    {
        QStringList bars;
        for (const CommandEntry &c : app::commandTable())
            if (c.flags & app::ToolBar)
                bars << str(c.name);
        QCOMPARE(bars, (QStringList{u"Toolb_0"_s, u"Toolb_1"_s, u"Toolb_2"_s, u"Toolb_3"_s}));
    }

    // QString() stands where a row has no parent, caption or shortcut, and it equals str("")
    // because a null and an empty QString compare equal. Flags are compared whole, so one extra
    // bit on a row fails it.
    void spotCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<unsigned>("flags");
        QTest::newRow("new") << u"mnfnew"_s << u"mnfile"_s << u"新建(&W)"_s << u"Ctrl+N"_s << unsigned(app::NoFlags);
        QTest::newRow("blank lines") << u"mnedelstring_1"_s << u"mnedelesel"_s << u"所有多余空行(&H)"_s << QString()
                                     << unsigned(app::NoFlags);
        QTest::newRow("preview") << u"mnfprint_2"_s << u"mnfile"_s << u"打印预览(&D)..."_s << u"Shift+F4"_s
                                 << unsigned(app::NoFlags);
        QTest::newRow("delete file") << u"mnfdele"_s << u"mnfile"_s << u"删除文件(&K)..."_s << u"Shift+Del"_s
                                     << unsigned(app::NoFlags);
        QTest::newRow("pane") << u"mnoleftlist"_s << u"mnoption"_s << u"隐藏文件浏览区(&L)"_s << u"F12"_s
                              << unsigned(app::Checkable | app::CheckedAtStart);
        QTest::newRow("tools bar") << u"mntoolbar_0"_s << u"mnxgeshi"_s << u"工具工具栏(&T)"_s << QString()
                                   << unsigned(app::Checkable | app::CheckedAtStart);
        QTest::newRow("undo") << u"mneundo"_s << u"mnedit"_s << u"撤消(&U)"_s << QString() << unsigned(app::NoFlags);
        // A recent-file slot has no caption and is hidden at start, the one case
        // flagsAreConsistent lets go without a caption.
        QTest::newRow("recent") << u"history_3"_s << u"mnfile"_s << QString() << QString()
                                << unsigned(app::HiddenAtStart);
        // The separator that goes with the recent slots is hidden along with them.
        QTest::newRow("recent line") << u"fdd"_s << u"mnfile"_s << u"-"_s << QString()
                                     << unsigned(app::Separator | app::HiddenAtStart);
        QTest::newRow("html") << u"mnfhtmlr"_s << u"mnfchange"_s << u"Ht&ml->Txt文件..."_s << u"Ctrl+F7"_s
                              << unsigned(app::NoFlags);
        QTest::newRow("phrase menu") << u"mnuduanyu"_s << QString() << u"短语菜单"_s << QString()
                                     << unsigned(app::Menu | app::HiddenAtStart);
        // Tool buttons and the font box have no caption, and their parent is the bar they sit on.
        QTest::newRow("preview button") << u"t0view"_s << u"Toolb_0"_s << QString() << QString()
                                        << unsigned(app::ToolButton);
        QTest::newRow("size box") << u"listfont_1"_s << u"Toolb_2"_s << QString() << QString()
                                  << unsigned(app::FontBox);
    }

    void spotCheck()
    {
        QFETCH(QString, name);
        // A name missing from the table fails the row here, before any field is read.
        const CommandEntry *c = find(name);
        QVERIFY(c);
        QTEST(str(c->parent), "parent");
        QTEST(str(c->caption), "caption");
        QTEST(str(c->shortcut), "shortcut");
        QTEST(c->flags, "flags");
    }

    // "t0view" runs "mnfprint_2", and its tip is that item's caption without the mnemonic,
    // followed by the item's shortcut Shift+F4, as spotCheck gives them.
    void buttonsShareTheirItems()
    {
        const CommandEntry *preview = find(u"t0view"_s);
        QVERIFY(preview);
        QCOMPARE(str(preview->runs), u"mnfprint_2"_s);
        QCOMPARE(str(preview->tip), u"打印预览 Shift+F4"_s);
        const CommandEntry *help = find(u"t4help"_s);
        QVERIFY(help);
        QCOMPARE(str(help->caption), QString());
        // "t4help" has no caption; the F1 key belongs to the item it runs.
        QCOMPARE(str(find(str(help->runs))->shortcut), u"F1"_s);
    }
};

// Runs under a QCoreApplication: the table is read as data and no widget is built.
QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
