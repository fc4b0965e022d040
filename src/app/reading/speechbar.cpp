// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading/speechbar.h"

#include "app/shell/windowrules.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>

namespace app {

namespace {

// A button's index in kButtons is the number that eventFilter passes to press, so the order here
// must match the switch in press.
struct Button {
    const char16_t *glyph;
    const char16_t *tip;
};

// The symbols of a media player's buttons, one per action, from characters every CJK font has.
constexpr Button kButtons[8] = {
    {u"▶", u"朗读全文或选定文本"}, {u"«", u"减慢朗读速度"},   {u"»", u"加快朗读速度"}, {u"|◀", u"返回上句朗读"},
    {u"▶|", u"跳过一句"},          {u"‖", u"暂停或继续朗读"}, {u"■", u"停止朗读"},     {u"✕", u"关闭朗读工具栏"},
};

// highlight switches a label between these two styles: the hover style for the label under the
// mouse and the idle style for all the others.
const QString kIdleStyle = QStringLiteral("QLabel { color: #800080; background: #FFC0FF; border: none; }");
const QString kHoverStyle = QStringLiteral(
    "QLabel { color: #800080; background: #FF80FF; border: 1px solid #800080; }");

} // namespace

// A frameless tool window over the main window. With WA_DeleteOnClose, closing the bar also
// deletes it, as the close button's close() does.
FrmEng::FrmEng(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *mainWindow,
               reading::SpeechVoice::Output output)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), m_editor(editor), m_voice(output)
{
    setObjectName(QStringLiteral("FrmEng"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The sizes are given in twips. The bar is 4425 wide and 360 high. The eight buttons take 8 ×
    // 285 = 2280 twips, and the voice box, with stretch 1, takes what remains.
    setFixedSize(twipsToPixels(4425), twipsToPixels(360));
    setStyleSheet(QStringLiteral("#FrmEng { border: 1px solid palette(mid); }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    m_voices = new QComboBox(this);
    m_voices->setObjectName(QStringLiteral("VoiceCB"));
    m_voices->setToolTip(QStringLiteral("选择朗读的语言模式"));
    layout->addWidget(m_voices, 1);
    for (int i = 0; i < 8; ++i) {
        auto *b = new QLabel(QString::fromUtf16(kButtons[i].glyph), this);
        b->setObjectName(QStringLiteral("lbleng_%1").arg(i));
        b->setToolTip(QString::fromUtf16(kButtons[i].tip));
        b->setAlignment(Qt::AlignCenter);
        b->setFixedWidth(twipsToPixels(285));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(kIdleStyle);
        b->installEventFilter(this);
        layout->addWidget(b);
        m_buttons[size_t(i)] = b;
    }

    // The bar goes near the bottom right of the main window's screen, or of the primary screen
    // when there is no main window: 50 twips in from the right edge and 400 up from the bottom of
    // the full screen geometry.
    if (QScreen *s = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen()) {
        const QRect screen = s->geometry();
        move(screen.width() - width() - twipsToPixels(50), screen.height() - height() - twipsToPixels(400));
    }
    // A missing engine only brings up a notice. The bar is still built, and the voice list holds
    // whatever voices() returns, which may be nothing.
    if (!m_voice.available()) {
        prompter.message(QStringLiteral("可能您的电脑没有安装 espeak-ng 语音引擎及其语音数据，本功能\r\n"
                                        "不能使用,请安装 espeak-ng 和 espeak-ng-data\r\n"
                                        "中英文语音数据后再使用!"),
                         platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Information,
                         QStringLiteral("提示"));
    }
    for (const reading::VoiceInfo &v : m_voice.voices())
        m_voices->addItem(v.description);
    // Setting the index in code does not emit activated, so chooseVoice is not called. The voice
    // stays as m_voice has it until the user picks one.
    if (m_voices->count() > 0)
        m_voices->setCurrentIndex(0);
    connect(m_voices, &QComboBox::activated, this, &FrmEng::chooseVoice);
    // The kept rate starts from the voice's own rate, so changeRate moves it from there.
    m_keptRate = m_voice.rate();
    connect(&m_voice, &reading::SpeechVoice::word, this, &FrmEng::selectWord);
}

FrmEng::~FrmEng() = default;

void FrmEng::press(int button)
{
    switch (button) {
    case 0: speak(); break;
    case 1: changeRate(-1); break;
    case 2: changeRate(+1); break;
    case 3: m_voice.skipSentences(-1); break;
    case 4: m_voice.skipSentences(1); break;
    case 5: togglePause(); break;
    case 6: m_voice.stop(); break;
    // Speech stops before the close, because the close deletes the bar.
    case 7:
        m_voice.stop();
        close();
        break;
    default: break;
    }
}

void FrmEng::speak()
{
    // On an empty document nothing is spoken, and the pause state is left as it was.
    if (m_editor.textLength() == 0)
        return;
    // Speaking again starts afresh: whatever was being said is dropped.
    m_paused = false;
    // With no selection the whole text is spoken from offset 0. Otherwise the selection is spoken,
    // and its start is kept in m_offset so that word positions map back into the document. For
    // example, with a selection starting at 120, a word at position 5 selects from 125.
    if (m_editor.selLength() <= 0) {
        m_offset = 0;
        m_voice.speak(m_editor.text());
    } else {
        m_offset = m_editor.selStart();
        m_voice.speak(m_editor.selText());
    }
}

void FrmEng::changeRate(int by)
{
    // The kept rate moves even where the voice refuses it, so coming back takes as many clicks.
    m_keptRate += by;
    m_voice.setRate(m_keptRate);
}

void FrmEng::togglePause()
{
    // m_paused is this bar's own record of the state. speak clears it, so the next press after a
    // new start pauses.
    m_paused = !m_paused;
    if (m_paused)
        m_voice.pause();
    else
        m_voice.resume();
}

void FrmEng::chooseVoice(int index)
{
    // The tooltip follows the combo box only when the voice accepts the choice.
    if (m_voice.setVoice(index))
        m_voices->setToolTip(m_voices->itemText(index));
}

void FrmEng::selectWord(int position, int length)
{
    // The user may have shortened the document meanwhile; a word past its end selects nothing.
    const int start = m_offset + position;
    // A start exactly at the end still passes and selects nothing. The length is clamped to the
    // text that remains: for a text of length 100, a word of length 5 starting at 98 selects 2
    // characters.
    if (start > m_editor.textLength())
        return;
    m_editor.select(start, std::min(length, m_editor.textLength() - start));
    m_editor.widget()->ensureCursorVisible();
}

// Passing -1, as on Leave, puts every button back to the idle style.
void FrmEng::highlight(int button)
{
    for (int i = 0; i < 8; ++i)
        m_buttons[size_t(i)]->setStyleSheet(i == button ? kHoverStyle : kIdleStyle);
}

bool FrmEng::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on a button is consumed. Enter and Leave change the highlight and
    // then go on to the base filter like every other event.
    for (int i = 0; i < 8; ++i) {
        if (watched != m_buttons[size_t(i)])
            continue;
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            press(i);
            return true;
        }
        if (event->type() == QEvent::Enter)
            highlight(i);
        else if (event->type() == QEvent::Leave)
            highlight(-1);
    }
    return QWidget::eventFilter(watched, event);
}

void FrmEng::mousePressEvent(QMouseEvent *event)
{
    // The bar has no title bar: a press on the bar itself moves the window.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

} // namespace app
