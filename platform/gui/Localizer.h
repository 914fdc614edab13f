// Translations of the grid component's built-in texts, loaded from an INI file of one section per
// language ("[Portuguese]" then key=text lines); the languages are numbered in file order from 0.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace toolkit {

class Localizer {
public:
    // Replaces the loaded translations; throws toolkit::Exception when the file cannot be read.
    void LoadFromFile(const QString& path);
    // Parses INI text; lines outside a section and comments (';' or '#') are ignored.
    void LoadFromText(const QString& text);

    int LanguageCount() const { return int(languages_.size()); }
    QStringList LanguageNames() const;
    int LanguageIndex() const { return index_; }
    void SetLanguageIndex(int index);  // out of range: no language selected

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    // The text of `key` in the selected language while active, else `builtIn`.
    QString Text(const QString& key, const QString& builtIn) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int index_ = -1;
    bool active_ = false;
};

} // namespace toolkit
