// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompter.h"

#include <QTest>

using namespace Qt::StringLiterals;
using platform::Prompter;

class TestPrompter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toQtFilter_data()
    {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("qt");
        QTest::newRow("text and all") << u"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"_s
                                      << u"文本文件(*.txt) (*.txt);;所有文件(*.*) (*)"_s;
        QTest::newRow("several patterns") << u"文档|*.txt;*.rtf"_s << u"文档 (*.txt *.rtf)"_s;
        QTest::newRow("dangling description ignored") << u"RTF|*.rtf|odd"_s << u"RTF (*.rtf)"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void toQtFilter()
    {
        QFETCH(QString, pipe);
        QFETCH(QString, qt);
        QCOMPARE(platform::toQtFilter(pipe), qt);
    }

    void scriptedAnswersInOrderAndRecords()
    {
        platform::ScriptedPrompter p;
        p.enqueue(QVariant::fromValue(Prompter::Answer::No));
        p.enqueue(u"12"_s);
        QCOMPARE(p.message(u"当前文档尚未保存!是否保存？"_s, Prompter::Buttons::YesNoCancel,
                           Prompter::Icon::Question, u"系统提示"_s),
                 Prompter::Answer::No);
        QCOMPARE(p.input(u"请输入"_s, u"提示"_s, u"5"_s), std::optional<QString>(u"12"_s));
        // Out of answers: the user cancels.
        QCOMPARE(p.input(u"again"_s, u"提示"_s, QString()), std::nullopt);
        QCOMPARE(p.message(u"x"_s, Prompter::Buttons::YesNo, Prompter::Icon::Question, u"t"_s),
                 Prompter::Answer::No);
        QCOMPARE(p.shown().size(), 4);
        QCOMPARE(p.shown()[0].title, u"系统提示"_s);
        QCOMPARE(p.shown()[0].icon, Prompter::Icon::Question);
        QCOMPARE(p.shown()[1].detail, u"5"_s);
    }
};

QTEST_GUILESS_MAIN(TestPrompter)
#include "tst_prompter.moc"
