#include "gui/DBLookupComboBox.h"

#include "db/Query.h"
#include "gui/Application.h"

#include <QFocusEvent>

namespace toolkit {

namespace {

bool SameKey(const Variant& a, const Variant& b)
{
    if (a.IsEmptyOrNull() || b.IsEmptyOrNull())
        return a.IsEmptyOrNull() && b.IsEmptyOrNull();
    if (a.IsNumeric() && b.IsNumeric())
        return a.ToDouble() == b.ToDouble();
    return a.ToString() == b.ToString();
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // A choice made with the keyboard while the list is closed moves the row at once, as a
    // choice from the list does.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { Choose(index); });
}

void TDBLookupComboBox::SetListSource(db::Query* query, const QString& keyField, const QString& listField)
{
    source_ = query;
    keyField_ = keyField;
    listField_ = listField;
    clear();
    keys_.clear();
    key_ = Variant::Null();
}

void TDBLookupComboBox::RefreshList()
{
    const QSignalBlocker blocker(this);
    clear();
    keys_.clear();
    if (!source_ || !source_->Active()) {
        setCurrentIndex(-1);
        return;
    }
    const db::Bookmark current = source_->GetBookmark();
    for (source_->First(); !source_->Eof(); source_->Next()) {
        keys_.push_back(source_->FieldByName(keyField_).AsVariant());
        addItem(source_->FieldByName(listField_).AsString());
    }
    if (source_->BookmarkValid(current))
        source_->GotoBookmark(current);
    setCurrentIndex(IndexOfKey(key_));
}

int TDBLookupComboBox::IndexOfKey(const Variant& key) const
{
    if (key.IsEmptyOrNull())
        return -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (SameKey(keys_[i], key))
            return int(i);
    return -1;
}

void TDBLookupComboBox::SetKeyValue(const Variant& key)
{
    const int index = IndexOfKey(key);
    key_ = key;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    if (index >= 0 && source_ && source_->Active())
        source_->SetRecNo(index + 1);
}

void TDBLookupComboBox::Choose(int index)
{
    if (index < 0 || index >= int(keys_.size()))
        return;
    key_ = keys_[size_t(index)];
    if (source_ && source_->Active())
        source_->SetRecNo(index + 1);
}

void TDBLookupComboBox::showPopup()
{
    popupShown_ = true;
    QComboBox::showPopup();
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!popupShown_)
        return;
    popupShown_ = false;
    // The choice itself arrives with `activated` after the list has gone: close up once it has.
    QMetaObject::invokeMethod(this, [this] { Fire(OnCloseUp, this); }, Qt::QueuedConnection);
}

void TDBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus to it for a moment: that is no exit.
    if (event->reason() != Qt::PopupFocusReason && !popupShown_)
        Fire(OnExit, this);
}

} // namespace toolkit
