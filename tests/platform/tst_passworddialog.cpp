// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/passworddialog.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using platform::Prompter;

class TestPasswordDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // OK needs a password, and when twice is set it also needs a confirmation that matches. In
    // these rows the mismatch label appears only when the confirmation is not a prefix of the
    // password, so half-typed input is not flagged.
    void entriesAndChoice_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<bool>("mismatchShown");
        QTest::newRow("once, typed") << false << u"密码"_s << QString() << false << true << false;
        QTest::newRow("once, nothing typed") << false << QString() << QString() << false << false << false;
        QTest::newRow("twice, second still empty") << true << u"密码"_s << QString() << false << false << false;
        QTest::newRow("twice, second half typed") << true << u"密码abc"_s << u"密码"_s << false << false << false;
        QTest::newRow("twice, one character off") << true << u"密码abc"_s << u"密码abd"_s << false << false << true;
        QTest::newRow("twice, second longer") << true << u"密码"_s << u"密码 "_s << false << false << true;
        QTest::newRow("twice, matching, old format") << true << u"1234"_s << u"1234"_s << true << true << false;
    }
    void entriesAndChoice()
    {
        QFETCH(bool, twice);
        QFETCH(QString, typed);
        QFETCH(QString, again);
        QFETCH(bool, legacy);
        QFETCH(bool, okEnabled);
        QFETCH(bool, mismatchShown);
        // offerLegacy shows the old-format check box. twice decides whether the confirmation field
        // is visible.
        platform::PasswordDialog box({.title = u"加密保存文件"_s, .prompt = u"请输入密码"_s, .twice = twice, .offerLegacy = true});
        auto *password = box.findChild<QLineEdit *>(u"password"_s);
        auto *confirmation = box.findChild<QLineEdit *>(u"confirmation"_s);
        auto *legacyBox = box.findChild<QCheckBox *>(u"legacy"_s);
        auto *warning = box.findChild<QLabel *>(u"legacyWarning"_s);
        // The children are found by object name, so these names are what the tests rely on.
        QVERIFY(password && confirmation && legacyBox && warning);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(confirmation->echoMode(), QLineEdit::Password);
        QCOMPARE(confirmation->isVisibleTo(&box), twice);
        QCOMPARE(legacyBox->text(), u"兼容旧版格式（安全性低）"_s);
        // The old-format box starts unchecked and its warning starts hidden.
        QVERIFY(legacyBox->isVisibleTo(&box) && !legacyBox->isChecked() && !warning->isVisibleTo(&box));
        password->setText(typed);
        confirmation->setText(again);
        legacyBox->setChecked(legacy);
        // The warning follows the check box and must stay on one line.
        QCOMPARE(warning->isVisibleTo(&box), legacy);
        QVERIFY(!warning->text().contains(u'\n'));
        QCOMPARE(box.findChild<QLabel *>(u"mismatch"_s)->isVisibleTo(&box), mismatchShown);
        QCOMPARE(box.findChild<QDialogButtonBox *>(u"buttons"_s)->button(QDialogButtonBox::Ok)->isEnabled(), okEnabled);
        // answer() reads the fields directly, whether or not OK is enabled.
        QCOMPARE(box.answer().password, typed);
        QCOMPARE(box.answer().legacy, legacy);
    }

    // The prompt names the file; a name holding markup shows as it is spelt.
    void promptIsPlainText()
    {
        const QString prompt = u"请输入“<font color=red size=7>BIG<s>x.txt”的密码"_s;
        // The label must be plain text, so the markup in the prompt shows literally instead of
        // being rendered.
        platform::PasswordDialog box({.title = u"打开加密文件"_s, .prompt = prompt});
        const auto *label = box.findChild<QLabel *>(u"prompt"_s);
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), prompt);
    }

    // Through the prompter, as a user types: the old format is not offered unless asked for, and
    // Cancel gives nothing.
    void typedIntoThePrompter()
    {
        platform::QtPrompter prompter;
        // password() blocks in the dialog's own event loop. A zero-delay timer therefore runs this
        // lambda once the modal dialog is up.
        QTimer::singleShot(0, this, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            // The request does not set offerLegacy, so the old-format box must be hidden.
            QVERIFY(!box->findChild<QCheckBox *>(u"legacy"_s)->isVisible());
            auto *password = box->findChild<QLineEdit *>(u"password"_s);
            // Chinese comes from an input method as a committed string.
            QInputMethodEvent commit;
            commit.setCommitString(u"墨舟"_s);
            QApplication::sendEvent(password, &commit);
            QTest::keyClicks(password, u" diary"_s);
            // The field echoes in password mode, so the typed letters must not show as they are.
            QVERIFY(!password->displayText().contains(u"diary"_s));
            QTest::keyClick(password, Qt::Key_Return);
        });
        const std::optional<Prompter::PasswordAnswer> typed = prompter.password({.title = u"打开加密文件"_s, .prompt = u"密码"_s});
        QVERIFY(typed);
        QCOMPARE(typed->password, u"墨舟 diary"_s);
        QVERIFY(!typed->legacy);
        // Emitting rejected on the button box acts as Cancel, and password() then returns nothing.
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->findChild<QDialogButtonBox *>()->rejected(); });
        QCOMPARE(prompter.password({.title = u"打开加密文件"_s, .prompt = u"密码"_s}).has_value(), false);
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
