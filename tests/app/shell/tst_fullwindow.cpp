// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/commandmap.h"
#include "app/commands/commandtable.h"
#include "app/features.h"
#include "app/shell/mainwindow.h"

#include "windowsession.h"
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, unsigned> tableFlags()
{
    QHash<QString, unsigned> flags;
    for (const app::CommandEntry &c : app::commandTable())
        if (*c.name)
            flags.insert(QString::fromUtf8(c.name), c.flags);
    return flags;
}

} // namespace

// The window as the program builds it, with every command family.
class TestFullWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithoutWarnings()
    {
        // A misspelt item name anywhere in the window or a feature is reported as a warning.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        test::WindowSession s;
        s.features = app::allFeatures();
        s.start();
        QVERIFY(s.window->commands().isBound(u"mnfnew"_s));
    }

    void boundNamesAreTableItems()
    {
        test::WindowSession s;
        s.features = app::allFeatures();
        s.start();
        const QHash<QString, unsigned> flags = tableFlags();
        const QSet<QString> &bound = s.window->commands().boundNames();
        // The window's own commands and at least one of every family.
        for (const char *name :
             {"mnfnew", "mnosystray", "mnedele", "mnexword", "mnimoney", "mnsfind", "mnfdele", "mnshztpy"})
            QVERIFY2(bound.contains(QString::fromLatin1(name)), name);
        for (const QString &name : bound) {
            QVERIFY2(flags.contains(name), qPrintable(name));
            QVERIFY2(!(flags.value(name) & (app::Menu | app::Separator | app::ToolBar | app::FontBox)),
                     qPrintable(name));
        }
    }

    void unknownNameIsReported()
    {
        QMainWindow window;
        app::CommandMap map;
        map.build(window);
        map.setStopOnUnknownName(false);
        QVERIFY(map.contains(u"mnfnew"_s));
        QVERIFY(map.contains(u"Toolb_1"_s));
        QVERIFY(!map.contains(u"mnfnwe"_s));
        QTest::ignoreMessage(QtWarningMsg, "CommandMap::action: no \"mnfnwe\" in the command table");
        QVERIFY(!map.action(u"mnfnwe"_s));
        QTest::ignoreMessage(QtWarningMsg, "CommandMap::bind: no \"mnfnwe\" in the command table");
        map.bind(u"mnfnwe"_s, [] {});
        QVERIFY(!map.isBound(u"mnfnwe"_s));
        // A known name of another kind is not a misspelling.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        QVERIFY(!map.action(u"mnfile"_s));
        QVERIFY(map.menu(u"mnfile"_s));
    }
};

QTEST_MAIN(TestFullWindow)
#include "tst_fullwindow.moc"
