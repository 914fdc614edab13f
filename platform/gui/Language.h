// Language dispatcher and window translators: a dispatcher holds the active language, translators
// linked to it by name rewrite the captions and hints of their window when it changes.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace toolkit {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    // Registered under `name` ("DataModule_Library.siLangDispatcher_Main"; case does not matter)
    // for as long as it lives. Languages count from 1; the first is active.
    explicit LanguageDispatcher(const QString& name,
                                QStringList languageNames = {QStringLiteral("Portuguese"),
                                                             QStringLiteral("Spanish"),
                                                             QStringLiteral("English")},
                                QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    static LanguageDispatcher* Find(const QString& name);

    QString Name() const { return name_; }
    const QStringList& LangNames() const { return languageNames_; }
    int NumOfLanguages() const { return int(languageNames_.size()); }
    int ActiveLanguage() const { return active_; }
    QString Language() const { return languageNames_.value(active_ - 1); }
    // Out-of-range numbers select language 1.
    void SetActiveLanguage(int language);

signals:
    void ActiveLanguageChanged(int language);

private:
    QString name_;
    QStringList languageNames_;
    int active_ = 1;
};

// The translator of one window. Its table maps object names to one text per language (the
// first is the window's own); the window itself is named by its objectName or its class name.
class LanguageTranslator : public QObject {
    Q_OBJECT
public:
    // Links to the dispatcher of that name when one exists; otherwise it stays on language 1.
    LanguageTranslator(QWidget* window, const QString& dispatcherName);

    void AddCaption(const QString& objectName, const QStringList& textPerLanguage);
    void AddHint(const QString& objectName, const QStringList& textPerLanguage);
    // This translator also sets the language of the toolkit dialogs (see SetDialogLanguage).
    void SetTranslatesDialogs(bool on);

    LanguageDispatcher* Dispatcher() const { return dispatcher_; }
    int ActiveLanguage() const { return active_; }
    void SetActiveLanguage(int language);
    // Applies the whole table in the active language (after the window created more controls).
    void Apply();

private:
    struct Texts {
        QStringList captions;
        QStringList hints;
    };
    void ApplyEntry(const QString& objectName, const Texts& texts);
    QObject* Target(const QString& objectName) const;

    QWidget* window_;
    QPointer<LanguageDispatcher> dispatcher_;
    QHash<QString, Texts> table_;
    QStringList order_;
    int active_ = 1;
    bool translatesDialogs_ = false;
};

} // namespace toolkit
