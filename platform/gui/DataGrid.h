// A data-aware grid over a query: one row per record, the grid's current row is the query's
// current record, column titles that can be clicked, an optional check-box column edited in the
// query's cached updates, and a cell-drawing hook.
#pragma once

#include "gui/Event.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

class QSortFilterProxyModel;

namespace db {
class Query;
}

namespace toolkit {

// A persistent column: bound to a field by name (unbound shows nothing), a title, and for a
// check-box column the texts of its checked and unchecked states.
struct GridColumn {
    QString name;       // component name
    QString fieldName;  // empty: not bound
    QString caption;    // title; the field name while `captionSet` is false
    bool captionSet = false;
    bool checkBox = false;
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    bool editable = false;
    bool visible = true;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class DataGrid;

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(DataGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The field index a column shows (-1 when unbound or the query is closed).
    int FieldIndex(int column) const;
    void Reset();
    void RowsChanged();
    void IndicatorMoved(int oldRow, int newRow);

private:
    DataGrid& grid_;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The grid follows the query's opening and closing (it chains the query's AfterOpen and
    // BeforeClose: a handler bound there before this call runs after the grid has the new rows).
    void SetDataSet(db::Query* query);
    db::Query* DataSet() const { return query_; }

    // Without persistent columns the grid shows one column per field, titled by the field name.
    void SetColumns(std::vector<GridColumn> columns);
    bool HasPersistentColumns() const { return !columns_.empty(); }
    GridColumn& Column(int index) { return columns_.at(index); }
    int ColumnCount() const;
    // The field shown in a grid column (its name; empty when unbound).
    QString ColumnFieldName(int column) const;
    void SetColumnVisible(int column, bool visible);
    // After a change of bindings, captions or check-box settings of persistent columns.
    void ColumnsChanged();

    // Rows are sorted by a click on a title, on the client; the query's order stays.
    void SetClientSorting(bool on);
    // How the columns use the grid's width, each time rows are shown and when the grid is
    // resized: fitted to their content (titles included) within the grid's width, or sharing it
    // alike; either way the last column takes what is left. Once the user resizes a column by
    // hand, the widths are the user's until the rows come with other columns.
    void SetAutoWidth(bool shareWidth);
    // A column never narrower than this, whether fitted or resized by the user.
    void SetColumnMinimumWidth(int column, int width);
    // A column that keeps this width when the others are fitted (a check-box column).
    void SetColumnFixedWidth(int column, int width);
    // Applies the widths now.
    void FitColumns();

    // Makes the row of the query's current record the grid's current row (after the program
    // moved the query) and repaints edited rows.
    void SyncWithDataSet();
    // 1-based record number of a row of the grid (the grid's order may differ from the query's).
    int RecNoOfRow(int row) const;
    int RowOfRecNo(int recNo) const;
    // Rows in the grid's order, as record numbers.
    std::vector<int> RecNosInViewOrder() const;

    bool ShowIndicator = true;

    std::function<void(DataGrid* sender, int column)> OnTitleClick;
    Event OnDblClick;
    // Before a cell is painted: the handler may change its text and background colours.
    std::function<void(DataGrid* sender, int recNo, int column, bool selected, QColor& text, QColor& background)>
        OnCustomDrawCell;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DataGridModel;
    void Opened();
    void Closing();
    void SectionResized(int column, int newSize);
    int MinimumWidth(int column) const;

    db::Query* query_ = nullptr;
    bool open_ = false;  // the query is open and the model shows it
    std::vector<GridColumn> columns_;
    DataGridModel* model_;
    QSortFilterProxyModel* proxy_;
    int indicatorRow_ = -1;  // the model row of the current record
    bool syncing_ = false;
    bool shareWidth_ = false;
    bool fitting_ = false;
    bool titleDragged_ = false;   // a mouse button is down on the titles
    bool widthsByUser_ = false;   // the user resized a column of these fields
    QStringList fittedFields_;    // the fields the widths were fitted to
    std::vector<int> minimumWidths_;
    std::vector<int> fixedWidths_;
};

} // namespace toolkit
