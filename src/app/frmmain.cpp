// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmmain.h"

#include "app/settingsstore.h"
#include "app/documentfile.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QTextEdit>

namespace app {

Frmmain::Frmmain(SettingsStore &settings, platform::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_prompter(prompter),
      m_editor(std::make_unique<platform::EditorControl>(this))
{
    setObjectName(QStringLiteral("Frmmain"));
    setWindowTitle(QString::fromUtf8(kCaption));
    resize(727, 500); // 10905 × 7500 twips

    m_editor->widget()->setObjectName(QStringLiteral("Rtftext1"));
    // The file code page comes from the "codepage" value of the "setting" section, passed through
    // document::fileCodePage.
    m_editor->setFileCodePage(document::fileCodePage(m_settings.read(QStringLiteral("setting"), QStringLiteral("codepage"))));
    setCentralWidget(m_editor->widget());

    m_commands.build(*this);
    m_commands.bind(QStringLiteral("mnfquit"), [this] { close(); });
}

Frmmain::~Frmmain()
{
    // The control's widget is a child of this window; let the control release it first.
    m_editor.reset();
}

bool Frmmain::openFile(const QString &path)
{
    // RTF is recognised by the file name only and loaded by the control. Any other file is read as
    // text, and its text replaces the whole document.
    if (isRtfFileName(path)) {
        return m_editor->loadFile(path, platform::EditorControl::RtfFile);
    }
    const std::optional<QString> text = readDocumentText(path);
    // If the text cannot be read, the method returns false before setText, so the document stays
    // as it was.
    if (!text)
        return false;
    m_editor->setText(*text);
    return true;
}

} // namespace app
