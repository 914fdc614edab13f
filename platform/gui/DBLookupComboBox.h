// TDBLookupComboBox: a drop-down list over the rows of an open query. It shows one field of each
// row and stands for another (the key); choosing an entry, or setting the key, makes that row the
// query's current row, so that the rest of the window reads the choice from the query itself.
#pragma once

#include "toolkit/Variant.h"
#include "gui/Event.h"

#include <QComboBox>

namespace db {
class Query;
}

namespace toolkit {

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // The query whose rows are listed, its key field and the field shown. Nothing is read until
    // RefreshList.
    void SetListSource(db::Query* query, const QString& keyField, const QString& listField);
    db::Query* ListSource() const { return source_; }
    // Reads the rows again (after the query was opened); the current row stays current.
    void RefreshList();

    // The key of the chosen row; Null when nothing is chosen.
    Variant KeyValue() const { return key_; }
    // Chooses the row with this key and makes it current; a key that no row has leaves the
    // list without a choice (the query's current row does not move then).
    void SetKeyValue(const Variant& key);

    // Fired when the drop-down list closes (with or without a new choice) and when the control
    // loses the focus, through the application object.
    Event OnCloseUp;
    Event OnExit;

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Choose(int index);
    int IndexOfKey(const Variant& key) const;

    db::Query* source_ = nullptr;
    QString keyField_;
    QString listField_;
    std::vector<Variant> keys_;  // one per entry
    Variant key_ = Variant::Null();
    bool popupShown_ = false;
};

} // namespace toolkit
