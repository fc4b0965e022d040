// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/speechvoice.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The speech bar FrmEng: the voice list VoiceCB and the eight buttons lbleng_0 … lbleng_7 (speak,
// slower, faster, back a sentence, skip a sentence, pause or resume, stop, close). Each word the
// voice says is selected in the editor.
class FrmEng : public QWidget
{
    Q_OBJECT

public:
    FrmEng(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *mainWindow,
           reading::SpeechVoice::Output output = reading::SpeechVoice::Output::AudioDevice);
    ~FrmEng() override;

    reading::SpeechVoice &voice() { return m_voice; }
    // The rate the buttons count with; it may run outside what the voice accepts.
    int keptRate() const { return m_keptRate; }
    bool pausedState() const { return m_paused; }
    // Document position of the text being spoken.
    int offset() const { return m_offset; }

    void press(int button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void speak();
    void changeRate(int by);
    void togglePause();
    void chooseVoice(int index);
    void selectWord(int position, int length);
    void highlight(int button);

    platform::EditorControl &m_editor;
    reading::SpeechVoice m_voice;
    QComboBox *m_voices = nullptr;
    std::array<QLabel *, 8> m_buttons{};
    int m_keptRate = 0;
    bool m_paused = false;
    int m_offset = 0;
};

} // namespace app
