// Language dispatcher registry and window translators.
#include "gui/Language.h"

#include "gui/Dialogs.h"

#include <QAction>
#include <QWidget>

namespace toolkit {

namespace {

// Dispatchers enter themselves in a process-wide table under their lower-cased name, and a
// translator looks its dispatcher up there once, in its constructor. The dispatcher must therefore
// exist before the translators that are to follow it. A change of language travels by signal to
// the translator, whose Apply goes through its entries in the order they were added and rewrites
// the texts of the objects it finds by name.
QHash<QString, LanguageDispatcher*>& Registry()
{
    static QHash<QString, LanguageDispatcher*> registry;
    return registry;
}

QString Text(const QStringList& perLanguage, int language)
{
    // A language without its own text shows the first one, as an untranslated entry does.
    const QString text = perLanguage.value(language - 1);
    // value() gives an empty string past the end of the list, so an entry with two texts shows its
    // first one in language 3.
    return text.isEmpty() ? perLanguage.value(0) : text;
}

} // namespace

LanguageDispatcher::LanguageDispatcher(const QString& name, QStringList languageNames, QObject* parent)
    : QObject(parent), name_(name), languageNames_(std::move(languageNames))
{
    // Keeps the part after the last dot: "DataModule_Library.siLangDispatcher_Main" becomes
    // "siLangDispatcher_Main".
    setObjectName(name.section(QLatin1Char('.'), -1));
    Registry().insert(name.toLower(), this);
}

LanguageDispatcher::~LanguageDispatcher()
{
    auto it = Registry().find(name_.toLower());
    // A later dispatcher of the same name replaces the entry, and this one must not remove its
    // successor.
    if (it != Registry().end() && it.value() == this)
        Registry().erase(it);
}

LanguageDispatcher* LanguageDispatcher::Find(const QString& name)
{
    return Registry().value(name.toLower(), nullptr);
}

void LanguageDispatcher::SetActiveLanguage(int language)
{
    // Corrected before the comparison: with three languages, 4 becomes 1, and nothing is emitted
    // if 1 is already active.
    if (language < 1 || language > NumOfLanguages())
        language = 1;
    if (language == active_)
        return;
    active_ = language;
    emit ActiveLanguageChanged(language);
}

LanguageTranslator::LanguageTranslator(QWidget* window, const QString& dispatcherName)
    : QObject(window), window_(window), dispatcher_(LanguageDispatcher::Find(dispatcherName))
{
    // The signal reports only later changes, so the present language is read here.
    if (dispatcher_) {
        active_ = dispatcher_->ActiveLanguage();
        connect(dispatcher_, &LanguageDispatcher::ActiveLanguageChanged, this,
                &LanguageTranslator::SetActiveLanguage);
    }
}

void LanguageTranslator::AddCaption(const QString& objectName, const QStringList& textPerLanguage)
{
    // Captions and hints share one entry, so the name joins the order only once.
    if (!table_.contains(objectName))
        order_ << objectName;
    table_[objectName].captions = textPerLanguage;
    ApplyEntry(objectName, table_[objectName]);
}

void LanguageTranslator::AddHint(const QString& objectName, const QStringList& textPerLanguage)
{
    if (!table_.contains(objectName))
        order_ << objectName;
    table_[objectName].hints = textPerLanguage;
    ApplyEntry(objectName, table_[objectName]);
}

void LanguageTranslator::SetTranslatesDialogs(bool on)
{
    translatesDialogs_ = on;
    // Turning this off leaves the dialog language as it was last set.
    if (on)
        SetDialogLanguage(active_);
}

void LanguageTranslator::SetActiveLanguage(int language)
{
    // Only the lower bound is corrected; a number beyond an entry's texts falls back to the first
    // in Text().
    active_ = language < 1 ? 1 : language;
    Apply();
}

void LanguageTranslator::Apply()
{
    for (const QString& name : std::as_const(order_))
        ApplyEntry(name, table_[name]);
    if (translatesDialogs_)
        SetDialogLanguage(active_);
}

QObject* LanguageTranslator::Target(const QString& objectName) const
{
    // The window is checked first because findChild searches only its descendants.
    if (objectName == window_->objectName() || objectName == QLatin1String(window_->metaObject()->className()))
        return window_;
    return window_->findChild<QObject*>(objectName);
}

void LanguageTranslator::ApplyEntry(const QString& objectName, const Texts& texts)
{
    QObject* target = Target(objectName);
    // A control that does not exist yet is skipped; its entry stays for a later Apply().
    if (!target)
        return;
    // Checking for the property first matters, since setProperty would otherwise add a dynamic
    // property that nothing displays.
    if (!texts.captions.isEmpty()) {
        const QString caption = Text(texts.captions, active_);
        if (target == window_)
            window_->setWindowTitle(caption);
        else if (target->metaObject()->indexOfProperty("text") >= 0)
            target->setProperty("text", caption);
        else if (target->metaObject()->indexOfProperty("title") >= 0)
            target->setProperty("title", caption);
    }
    if (!texts.hints.isEmpty()) {
        const QString hint = Text(texts.hints, active_);
        if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setToolTip(hint);
        else if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(hint);
    }
}

} // namespace toolkit
