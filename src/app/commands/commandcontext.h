// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class CommandMap;
class DocumentLifecycle;
class FilePane;
class SettingsStore;

// Where a data file shipped with the program is read from (the user's data folder first).
using DataFileLookup = std::function<QString(const QString &name)>;

// Every service a menu command may use. The window owns them all and outlives every feature.
struct CommandContext {
    platform::EditorControl &editor;
    platform::Prompter &prompter;
    SettingsStore &settings;
    QWidget *window = nullptr;
    DocumentLifecycle *document = nullptr;
    FilePane *filePane = nullptr;
    DataFileLookup dataFile;
    // Run first by every command that opens a window of its own.
    std::function<void()> showWindowRule;
};

// A family of menu commands: it binds its items and keeps whatever it remembers between commands.
class Feature
{
public:
    virtual ~Feature() = default;
    virtual void bind(CommandMap &map) = 0;
};

// How the window makes a feature once its services exist.
using FeatureFactory = std::unique_ptr<Feature> (*)(CommandContext &ctx);

} // namespace app
