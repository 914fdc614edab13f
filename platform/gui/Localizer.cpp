/*
 * Parses INI text into a list of languages and answers text look-ups from the selected one.
 * Loading a file decodes it as UTF-8 and hands the text to the parser, which drops the old
 * languages and the selection, so a language must be selected again after each load.
 */
#include "Localizer.h"

#include "toolkit/Exceptions.h"

#include <QFile>
#include <QTextStream>

namespace toolkit {

void Localizer::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    LoadFromText(in.readAll());
}

void Localizer::LoadFromText(const QString& text)
{
    languages_.clear();
    index_ = -1;
    Language* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Adding a language may move the vector's storage, so `current` is taken anew after
            // each push.
            languages_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            current = &languages_.back();
            continue;
        }
        const int eq = line.indexOf(u'=');
        // The first '=' splits the line, so a value may contain more of them. A line starting with
        // '=' is skipped, and a repeated key keeps its last value.
        if (current && eq > 0)
            current->texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

QStringList Localizer::LanguageNames() const
{
    QStringList names;
    for (const auto& l : languages_)
        names << l.name;
    return names;
}

void Localizer::SetLanguageIndex(int index)
{
    index_ = (index >= 0 && index < LanguageCount()) ? index : -1;
}

QString Localizer::Text(const QString& key, const QString& builtIn) const
{
    if (!active_ || index_ < 0)
        return builtIn;
    return languages_[index_].texts.value(key, builtIn);
}

} // namespace toolkit
