// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;
using platform::Prompter;

class TestPrompter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt's file dialog keeps its columns in the user's settings; the tests keep theirs apart.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void toQtFilter_data()
    {
        // A pipe-separated list of description and patterns pairs becomes Qt's "description
        // (patterns)" entries joined by ";;". A ";" between patterns turns into a space and "*.*"
        // turns into "*". A description with no patterns after it is dropped.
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

    // The alarm stays above every window and holds the program until it is answered.
    void alarmBoxStaysOnTop()
    {
        // The leading spaces of the text must be kept as given.
        const auto box = platform::alertBox(u"   开会"_s, u"小闹钟"_s);
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->text(), u"   开会"_s);
        QCOMPARE(box->windowTitle(), u"小闹钟"_s);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Names of files and text from documents reach the boxes; markup in them shows as typed.
    void boxesShowTextPlainly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("styled file name") << u"找不到文件“<font color=red size=7>BIG<s>x.txt”"_s;
        QTest::newRow("html tag first") << u"<b>bold</b>.txt 已存在"_s;
        QTest::newRow("entity") << u"a&amp;b.txt"_s;
    }
    void boxesShowTextPlainly()
    {
        QFETCH(QString, text);
        const auto box = platform::messageBox(text, Prompter::Buttons::YesNo, Prompter::Icon::Question, u"提示"_s);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), text);
        // Besides the box's own text format, the label that QMessageBox shows its text in, found
        // by its Qt object name, must be plain as well.
        const auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);

        const auto input = platform::inputBox(text, u"提示"_s, u"默认"_s);
        // Every label of the input box must be plain text, and the default value appears as the
        // field's text.
        const QList<QLabel *> labels = input->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (const QLabel *l : labels)
            QCOMPARE(l->textFormat(), Qt::PlainText);
        QCOMPARE(input->labelText(), text);
        QCOMPARE(input->textValue(), u"默认"_s);
    }

    // Qt's own file dialog, where the desktop offers none: folders typed in Chinese, and the size,
    // type and date columns as wide as what they show.
    void fileDialogShowsItsColumnsWhole_data()
    {
        QTest::addColumn<QString>("proposed"); // within the folder; empty: the folder itself
        QTest::newRow("folder") << QString();
        QTest::newRow("proposed file") << u"大文件.txt"_s;
    }
    void fileDialogShowsItsColumnsWhole()
    {
        QFETCH(QString, proposed);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"子目录"_s));
        QFile file(dir.filePath(u"大文件.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 14000 bytes give the size column a value wider than a bare number of bytes.
        file.write(QByteArray(14000, 'x'));
        file.close();
        // Removing the stored FileDialog group makes the dialog start without saved column widths.
        // Test mode, set in initTestCase, keeps this apart from the user's settings.
        QSettings(QSettings::UserScope, u"QtProject"_s).remove(u"FileDialog"_s); // as on first use
        const auto dialog = platform::fileDialog(u"打开"_s, proposed.isEmpty() ? dir.path() : dir.filePath(proposed),
                                                 u"文本文件 (*.txt)"_s);
        // Qt's own dialog is forced so that its tree view can be found and measured.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(640, 400);
        dialog->show();
        // Comparing QFileInfo instead of path strings lets different spellings of the same folder
        // compare equal.
        QCOMPARE(QFileInfo(dialog->directory().path()), QFileInfo(dir.path()));
        if (!proposed.isEmpty())
            QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(proposed)});
        auto *tree = dialog->findChild<QTreeView *>(u"treeView"_s);
        QVERIFY(tree);
        QAbstractItemModel *model = tree->model();
        // The dialog's model fills in its rows and columns after the dialog is shown, so the
        // checks poll: two rows, the folder and the file, and a type in column 2.
        QTRY_COMPARE(model->rowCount(tree->rootIndex()), 2);
        QTRY_VERIFY(model->index(0, 2, tree->rootIndex()).data().isValid());
        QStringList types;
        for (int row = 0; row < 2; ++row)
            types << model->index(row, 2, tree->rootIndex()).data().toString();
        QVERIFY2(types.contains(u"文件夹"_s), qPrintable(types.join(u", "_s)));
        const QAbstractItemView *view = tree;
        // Every column after the name must be at least as wide as its contents ask for.
        for (int column = 1; column < model->columnCount(tree->rootIndex()); ++column)
            QTRY_VERIFY2(tree->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                         qPrintable(QString::number(column)));
        dialog->close();
    }

    void scriptedAnswersInOrderAndRecords()
    {
        platform::ScriptedPrompter p;
        // Answers are given out in the order they were queued, one per prompt, whatever kind of
        // prompt it is.
        p.enqueue(QVariant::fromValue(Prompter::Answer::No));
        p.enqueue(u"12"_s);
        QCOMPARE(p.message(u"当前文档尚未保存!是否保存？"_s, Prompter::Buttons::YesNoCancel,
                           Prompter::Icon::Question, u"系统提示"_s),
                 Prompter::Answer::No);
        QCOMPARE(p.input(u"请输入"_s, u"提示"_s, u"5"_s), std::optional<QString>(u"12"_s));
        // Out of answers: the user cancels.
        QCOMPARE(p.input(u"again"_s, u"提示"_s, QString()), std::nullopt);
        // The queue is empty by now, and a Yes/No box then answers No.
        QCOMPARE(p.message(u"x"_s, Prompter::Buttons::YesNo, Prompter::Icon::Question, u"t"_s),
                 Prompter::Answer::No);
        // All four prompts are recorded, including those that found no answer. For the input box,
        // detail holds the default value "5".
        QCOMPARE(p.shown().size(), 4);
        QCOMPARE(p.shown()[0].title, u"系统提示"_s);
        QCOMPARE(p.shown()[0].icon, Prompter::Icon::Question);
        QCOMPARE(p.shown()[1].detail, u"5"_s);
    }
};

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
