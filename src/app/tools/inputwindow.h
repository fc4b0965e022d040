// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

class QGroupBox;
class QLineEdit;
class QListWidget;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The insert-a-file window: the text files of the favourites folder, a preview of the chosen one,
// and 插入, which puts the preview's selection (or, with nothing selected, its whole text) into the
// document as plain text. Modeless; it stays open for more.
class Frminput : public QDialog
{
    Q_OBJECT

public:
    // favourites: the folder of the list (the "defaultdir" setting); empty shows a hint instead.
    Frminput(platform::EditorControl &editor, platform::Prompter &prompter, const QString &favourites, QWidget *owner);
    ~Frminput() override;

    platform::EditorControl &preview() const { return *m_preview; }

private:
    void showFolder(const QString &folder);
    void previewFile(const QString &path);
    void browse();
    void insert();

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    std::unique_ptr<platform::EditorControl> m_preview;
    QString m_folder;
    QListWidget *m_files = nullptr;
    QGroupBox *m_previewFrame = nullptr;
    QLineEdit *m_otherPath = nullptr;
};

} // namespace app
