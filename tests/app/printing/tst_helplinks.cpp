// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/printingcommands.h"
#include "app/settings/settingskeys.h"

#include "windowsession.h"

#include <QDesktopServices>
#include <QDir>

using namespace Qt::StringLiterals;
using Session = test::FamilySession<app::makePrintingCommands>;

namespace {

// Stands in for the desktop's browser, mail program and file opener.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const QString &s : m_schemes)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString &s : m_schemes)
            QDesktopServices::unsetUrlHandler(s);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    const QStringList m_schemes{u"https"_s, u"mailto"_s, u"file"_s};
};

} // namespace

class TestHelpLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Help menu's links lead to the project's own page and issue tracker unless the settings
    // name others; offscreen, as on a desktop with no browser, mail program or xdg-open, nothing
    // takes them, and the user is told so rather than left with a click that does nothing.
    void links_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("mailSetting"); // null: not set
        QTest::addColumn<QString>("url");         // what the desktop is given; "help": the help file
        QTest::addColumn<QString>("needed");      // what the message says is missing

        const QString home = QString::fromLatin1(app::keys::kProjectAddress);
        QTest::newRow("home page") << u"mnuhelp_4"_s << QString() << home << u"网页浏览器"_s;
        QTest::newRow("no mail address: the issue tracker")
            << u"mnuhelp_3"_s << QString() << home + u"/issues"_s << u"网页浏览器"_s;
        QTest::newRow("mail address set") << u"mnuhelp_3"_s << u"li@example.com"_s << u"mailto:li@example.com"_s
                                          << u"邮件程序"_s;
        QTest::newRow("help file") << u"mnuhelp_0"_s << QString() << u"help"_s << u"打开这类文件的程序"_s;
    }
    void links()
    {
        QFETCH(QString, command);
        QFETCH(QString, mailSetting);
        QFETCH(QString, url);
        QFETCH(QString, needed);
        Session s;
        if (!mailSetting.isNull())
            s.settings->write(u"setting"_s, u"mailaddress"_s, mailSetting);
        const QString help = s.dir.filePath(u"data/help/helpfile.html"_s);
        QVERIFY(QDir().mkpath(QFileInfo(help).absolutePath()));
        s.write(u"data/help/helpfile.html"_s, "<html></html>");
        const QUrl expected = url == u"help" ? QUrl::fromLocalFile(help) : QUrl(url);

        s.trigger(command);
        QCOMPARE(s.messages().size(), 1);
        const QString text = s.messages().first();
        QVERIFY2(text.contains(u"没有找到"_s + needed + u"或 xdg-open"_s), qPrintable(text));
        QVERIFY2(text.contains(expected.isLocalFile() ? help : url), qPrintable(text));

        s.prompter.clearShown();
        UrlCatcher desktop;
        s.trigger(command);
        QCOMPARE(desktop.opened, QList<QUrl>{expected});
        QCOMPARE(s.messages(), QStringList());
    }
};

QTEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
