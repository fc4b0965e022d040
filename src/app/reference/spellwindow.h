// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reference/spelling.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class EditorControl;
} // namespace platform

namespace app {

// The spelling dialog: walks the words of a copy of the document that the chosen dictionary does not
// know, with suggestions, ignore, change and change all; closing it gives the corrected text back to
// the document as one change.
class Frmspell : public QDialog
{
    Q_OBJECT

public:
    // dictionaries: the installed ones; preferred: the name to start with when it is among them.
    Frmspell(platform::EditorControl &editor, const QList<reference::SpellDictionary> &dictionaries,
             const QString &preferred, QWidget *owner);

    // Whether the walk has finished the text.
    bool atEnd() const { return m_atEnd; }

Q_SIGNALS:
    void dictionaryChosen(const QString &name);

protected:
    void done(int result) override;

private:
    void useDictionary(int index);
    void advance();
    void showWord();

    platform::EditorControl &m_editor;
    QList<reference::SpellDictionary> m_dictionaries;
    reference::SpellChecker m_checker;
    std::optional<reference::SpellingWalk> m_walk;
    QString m_original;
    bool m_atEnd = false;
    QLabel *m_context = nullptr;
    QLineEdit *m_word = nullptr;
    QListWidget *m_suggestions = nullptr;
    QComboBox *m_dictionary = nullptr;
    QLabel *m_status = nullptr;
    QList<QPushButton *> m_wordButtons;
    QPushButton *m_close = nullptr;
};

} // namespace app
