/*
 * Shows the rows of a query in a table view and keeps the view's current cell and the query's
 * current record in step. The model stores no data: it reads the query through the grid, and a
 * sorting proxy sits between it and the view. View rows therefore differ from record numbers once
 * a title has sorted them, and code that crosses over uses RecNoOfRow and RowOfRecNo. The query's
 * open and close handlers drive Opened and Closing, which set open_, the flag that guards access
 * to the query. Column widths are fitted on opening, column changes and resizing until the user
 * drags one.
 */
#include "gui/DataGrid.h"

#include "db/Query.h"
#include "gui/Application.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace toolkit {

namespace {

bool IsNumber(db::FieldType type) { return type == db::FieldType::Float || type == db::FieldType::Integer; }

// Paints a cell with the colours the grid's drawing hook chose.
class CellDelegate : public QStyledItemDelegate {
public:
    // The grid is also the parent, since a view does not take ownership of its delegate.
    explicit CellDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool checkBox = IsCheckBox(index);
        // Without a hook and outside check-box columns the stock painting is enough; the rest of
        // the method is for cells whose colours or content differ.
        if (!grid_.OnCustomDrawCell && !checkBox) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        QColor text = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        QColor background = selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
        if (grid_.OnCustomDrawCell) {
            // The index is a view row, which sorting may have moved, so the hook gets the record
            // number instead.
            const int recNo = grid_.RecNoOfRow(index.row());
            // An exception in the hook ends in the application's handler, and the cell is still
            // painted with the colours as they stand.
            Application::Run(&grid_, [&] { grid_.OnCustomDrawCell(&grid_, recNo, index.column(), selected, text, background); });
        }
        painter->fillRect(option.rect, background);
        QStyleOptionViewItem own = option;
        initStyleOption(&own, index);
        // The background already carries the selection colour or the hook's choice. With the
        // selected flag left on, the style would paint its own highlight over it.
        own.state &= ~QStyle::State_Selected;
        own.palette.setColor(QPalette::Text, text);
        own.palette.setColor(QPalette::Base, background);
        own.backgroundBrush = background;
        if (!checkBox) {
            QStyle* style = own.widget ? own.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &own, painter, own.widget);
            return;
        }
        // The check box in the middle of its cell, as the grid's check-box columns show it.
        QStyleOptionViewItem box = own;
        box.rect = CheckRect(option);
        // The style draws the mark from these two flags, so the old pair is cleared and exactly
        // one is set.
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        QStyle* style = own.widget ? own.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, own.widget);
    }

    // A click anywhere in a check-box cell, or the space bar, toggles it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A check box in a column that is not editable lacks the checkable flag and ends here, so
        // it is shown but does not toggle.
        if (!IsCheckBox(index) || !(index.flags() & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress) {
            // The toggle waits for the release. Reacting to the press as well would switch the
            // value twice in one click.
            return false;
        } else if (event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        }
        if (!toggle)
            return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The model passed in is the proxy, which maps the row to its record before the grid
        // model's setData writes it.
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    bool IsCheckBox(const QModelIndex& index) const
    {
        // The column test comes before Column(), so an index beyond the configured columns never
        // reaches the list.
        return grid_.HasPersistentColumns() && index.column() < grid_.ColumnCount() && grid_.Column(index.column()).checkBox;
    }
    QRect CheckRect(const QStyleOptionViewItem& option) const
    {
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    }

    DataGrid& grid_;
};

} // namespace

// ---------------------------------------------------------------- model

DataGridModel::DataGridModel(DataGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, hence 0 under a valid parent. The open_ test keeps a closed or
    // unset query from being touched.
    if (parent.isValid() || !grid_.open_)
        return 0;
    return grid_.query_->RecordCount();
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return grid_.ColumnCount();
}

// Maps a grid column to a field index of the query, or -1 when there is nothing to show. Without
// persistent columns the two numbers are the same. With them the lookup goes by name at each call,
// so a column whose field is absent from the query stays blank instead of failing.
int DataGridModel::FieldIndex(int column) const
{
    if (!grid_.open_ || column < 0)
        return -1;
    if (!grid_.HasPersistentColumns())
        return column < grid_.query_->FieldCount() ? column : -1;
    if (column >= int(grid_.columns_.size()) || grid_.columns_[column].fieldName.isEmpty())
        return -1;
    const db::Field* field = grid_.query_->FindField(grid_.columns_[column].fieldName);
    return field ? field->Index() : -1;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    const int field = FieldIndex(index.column());
    if (!index.isValid() || field < 0)
        return {};
    db::Field& f = grid_.query_->Fields(field);
    const db::Value& value = grid_.query_->ValueAt(index.row(), field);
    const GridColumn* column = grid_.HasPersistentColumns() ? &grid_.columns_[index.column()] : nullptr;
    // A check-box column answers no other role, so the stored text never appears beside the box.
    // Any value other than checkedValue shows as unchecked.
    if (column && column->checkBox) {
        if (role == Qt::CheckStateRole)
            return f.AsStringOf(value) == column->checkedValue ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: return f.DisplayTextOf(value);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(IsNumber(f.DataType()) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = FieldIndex(index.column());
    // A field index of 0 or more also proves that the column lies within columns_, which makes the
    // index into it valid.
    if (role != Qt::CheckStateRole || field < 0 || !grid_.HasPersistentColumns() || !grid_.columns_[index.column()].checkBox)
        return false;
    const GridColumn& column = grid_.columns_[index.column()];
    const bool checked = value.toInt() == Qt::Checked;
    bool done = false;
    // The change is a complete edit of one record: move there, edit, assign, post. If a step
    // throws, Run reports the error, done stays false and the view is told that nothing was set.
    Application::Run(&grid_, [&] {
        db::Query& query = *grid_.query_;
        query.SetRecNo(index.row() + 1);
        query.Edit();
        db::Field& f = query.Fields(field);
        const QString text = checked ? column.checkedValue : column.uncheckedValue;
        if (IsNumber(f.DataType()))
            f.SetAsFloat(text.toDouble());
        else
            f.SetAsString(text);
        query.Post();
        done = true;
    });
    // The whole row is announced, not just the box, so a drawing hook that colours other cells by
    // this value is asked again.
    if (done)
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return done;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The section is a record row here, as the proxy maps vertical sections back before
        // asking. It can therefore be compared with indicatorRow_, which is RecNo - 1.
        if (role == Qt::DisplayRole)
            return grid_.ShowIndicator && section == grid_.indicatorRow_ ? QStringLiteral("\u25B6") : QString();
        return {};
    }
    if (role == Qt::TextAlignmentRole && grid_.HasPersistentColumns() && section < int(grid_.columns_.size()))
        return QVariant::fromValue(grid_.columns_[section].headerAlignment);
    if (role != Qt::DisplayRole)
        return {};
    if (grid_.HasPersistentColumns()) {
        if (section >= int(grid_.columns_.size()))
            return {};
        const GridColumn& c = grid_.columns_[section];
        // captionSet tells a caption left empty on purpose from one that was never given; only the
        // latter falls back to the field name.
        return c.captionSet ? c.caption : c.fieldName;
    }
    const int field = FieldIndex(section);
    return field < 0 ? QString() : grid_.query_->Fields(field).DisplayLabel();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_.HasPersistentColumns() && index.column() < int(grid_.columns_.size())) {
        const GridColumn& c = grid_.columns_[index.column()];
        // CellDelegate::editorEvent looks at this flag before it toggles.
        if (c.checkBox && c.editable)
            result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

void DataGridModel::Reset()
{
    // An empty reset is enough, since the rows live in the query: the view drops its current cell
    // and selection and asks for everything again.
    beginResetModel();
    endResetModel();
}

void DataGridModel::RowsChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataGridModel::IndicatorMoved(int oldRow, int newRow)
{
    // A row of -1 means no marker, as after opening, and there is nothing to repaint for it.
    if (oldRow >= 0)
        emit headerDataChanged(Qt::Vertical, oldRow, oldRow);
    if (newRow >= 0)
        emit headerDataChanged(Qt::Vertical, newRow, newRow);
}

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(*this)), proxy_(new QSortFilterProxyModel(this))
{
    proxy_->setSourceModel(model_);
    // Otherwise each dataChanged, from a toggled box or from SyncWithDataSet, could re-sort the
    // rows and move the record away under the user.
    proxy_->setDynamicSortFilter(false);
    setModel(proxy_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    QFont titleFont = font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    setItemDelegate(new CellDelegate(*this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // While client sorting is on, a title click belongs to the sorting and the event stays
        // silent.
        if (OnTitleClick && !isSortingEnabled())
            Application::Run(this, [&] { OnTitleClick(this, column); });
    });
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // sectionResized does not say who changed the width. Watching the mouse on the header lets
    // SectionResized tell a drag from a resize by code.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { SectionResized(column, newSize); });
}

// The query may be gone already (its owner's members go before the owner's child widgets); the
// handlers chained into it check that the grid still exists.
DataGrid::~DataGrid() = default;

void DataGrid::SetDataSet(db::Query* query)
{
    query_ = query;
    open_ = false;
    if (query_) {
        QPointer<DataGrid> self(this);
        auto afterOpen = query_->AfterOpen;
        auto beforeClose = query_->BeforeClose;
        // The handlers found on the query are wrapped, not replaced. On opening the grid fills
        // itself first and on closing it empties itself last, so the wrapped handlers see the rows
        // in the grid both times. Assigning AfterOpen or BeforeClose on the query after this call
        // would cut the grid off, so such handlers are set before it.
        query_->AfterOpen = [self, afterOpen](db::Query* sender) {
            if (self)
                self->Opened();
            if (afterOpen)
                afterOpen(sender);
        };
        query_->BeforeClose = [self, beforeClose](db::Query* sender) {
            if (beforeClose)
                beforeClose(sender);
            if (self)
                self->Closing();
        };
        if (query_->Active())
            Opened();
    }
    model_->Reset();
}

void DataGrid::Opened()
{
    open_ = true;
    indicatorRow_ = -1;
    model_->Reset();
    // Applies the sort the titles still show to the new rows. A section of -1 means no title was
    // clicked, and the query's order stands.
    if (isSortingEnabled() && horizontalHeader()->sortIndicatorSection() >= 0)
        proxy_->sort(horizontalHeader()->sortIndicatorSection(), horizontalHeader()->sortIndicatorOrder());
    // Precedes the next two calls because both skip hidden columns: SyncWithDataSet when it picks
    // a cell, FitColumns when it shares out the width.
    for (int c = 0; c < ColumnCount(); ++c)
        setColumnHidden(c, HasPersistentColumns() ? !columns_[c].visible : !query_->Fields(c).Visible);
    SyncWithDataSet();
    FitColumns();
}

void DataGrid::Closing()
{
    // The rows go away right after this: the grid forgets them first.
    open_ = false;
    indicatorRow_ = -1;
    model_->Reset();
}

void DataGrid::SetColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    ColumnsChanged();
}

int DataGrid::ColumnCount() const
{
    if (HasPersistentColumns())
        return int(columns_.size());
    // Without persistent columns the grid has columns only while the query is open.
    return open_ ? query_->FieldCount() : 0;
}

QString DataGrid::ColumnFieldName(int column) const
{
    if (HasPersistentColumns())
        return column >= 0 && column < int(columns_.size()) ? columns_[column].fieldName : QString();
    return open_ && column >= 0 && column < query_->FieldCount() ? query_->Fields(column).FieldName() : QString();
}

void DataGrid::SetColumnVisible(int column, bool visible)
{
    // Recorded as well as applied, because Opened sets the visibility from columns_ again. Without
    // persistent columns the next opening goes back to the field's Visible.
    if (HasPersistentColumns() && column >= 0 && column < int(columns_.size()))
        columns_[column].visible = visible;
    setColumnHidden(column, !visible);
}

void DataGrid::ColumnsChanged()
{
    model_->Reset();
    for (int c = 0; c < ColumnCount(); ++c)
        setColumnHidden(c, HasPersistentColumns() ? !columns_[c].visible : false);
    SyncWithDataSet();
    FitColumns();
}

void DataGrid::SetClientSorting(bool on)
{
    // Rows start in the query's order until a title is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorts at once by the section the header marks, so the mark has to be cleared
    // beforehand or the rows would jump into that column's order.
    setSortingEnabled(on);
    // Column -1 puts the proxy back into source order, which also undoes an earlier sort when
    // sorting is switched off.
    proxy_->sort(-1);
}

void DataGrid::SetAutoWidth(bool shareWidth)
{
    // True gives the visible columns equal shares of the width, false fits them to their content.
    // Widths dragged by the user win over both until the field list changes.
    shareWidth_ = shareWidth;
    FitColumns();
}

void DataGrid::SetColumnMinimumWidth(int column, int width)
{
    if (column < 0)
        return;
    if (column >= int(minimumWidths_.size()))
        minimumWidths_.resize(size_t(column) + 1, 0);
    // Only stored here; the next FitColumns or drag applies it. Columns skipped by the resize hold
    // 0, which means no minimum of their own.
    minimumWidths_[size_t(column)] = width;
}

void DataGrid::SetColumnFixedWidth(int column, int width)
{
    if (column < 0)
        return;
    if (column >= int(fixedWidths_.size()))
        fixedWidths_.resize(size_t(column) + 1, 0);
    // An entry of 0 marks a column as not fixed, and FitColumns then sizes it with the others.
    fixedWidths_[size_t(column)] = width;
    setColumnWidth(column, width);
}

int DataGrid::MinimumWidth(int column) const
{
    const int own = column < int(minimumWidths_.size()) ? minimumWidths_[size_t(column)] : 0;
    // The header refuses narrower sections, so its limit counts even for a column without a
    // minimum of its own.
    return qMax(own, horizontalHeader()->minimumSectionSize());
}

void DataGrid::FitColumns()
{
    QStringList fields;
    for (int c = 0; c < ColumnCount(); ++c)
        fields << ColumnFieldName(c);
    // The user's widths belong to one list of fields. Another list, or the same names in another
    // order, drops them and the columns are fitted afresh.
    if (fields != fittedFields_) {
        fittedFields_ = fields;
        widthsByUser_ = false;
    }
    if (widthsByUser_)
        return;
    std::vector<int> columns;  // visible, not fixed
    int room = viewport()->width();
    for (int c = 0; c < ColumnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int fixed = c < int(fixedWidths_.size()) ? fixedWidths_[size_t(c)] : 0;
        if (fixed > 0)
            room -= fixed;
        else
            columns.push_back(c);
    }
    if (columns.empty())
        return;
    // What each column would like: its widest cell or its title, and never below its minimum.
    std::vector<int> wanted;
    for (int c : columns) {
        // Measuring cells is costly and equal shares do not need it, hence the 0.
        const int content = shareWidth_ ? 0 : qMax(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
        wanted.push_back(qMax(content, MinimumWidth(c)));
    }
    if (shareWidth_) {
        for (size_t i = 0; i < columns.size(); ++i)
            wanted[i] = qMax(room / int(columns.size()), MinimumWidth(columns[i]));
    } else {
        // More than fits: the widest columns give way, down to a common width, so that every
        // column stays in view (a column narrower than that keeps its own width).
        auto total = [&](int cap) {
            // Width of all columns when none may exceed cap, except up to its minimum. It never
            // shrinks as cap grows, which the binary search relies on.
            int sum = 0;
            for (size_t i = 0; i < wanted.size(); ++i)
                sum += qMax(qMin(wanted[i], cap), MinimumWidth(columns[i]));
            return sum;
        };
        int widest = 0;
        for (int w : wanted)
            widest = qMax(widest, w);
        // The room can be zero or less when fixed columns use up the viewport; the wanted widths
        // are kept then.
        if (total(widest) > room && room > 0) {
            // Finds the largest cap that still fits. Wanted widths of 50, 100 and 400 in a room of
            // 300, with small minimums, give 150: the first two keep their size and the last
            // shrinks, as 50 + 100 + 150 = 300. If the minimums alone exceed the room, low stays 0
            // and each column gets its minimum.
            int low = 0, high = widest;
            while (low < high) {
                // Rounded up, because low = mid would otherwise repeat forever once high is low +
                // 1.
                const int mid = (low + high + 1) / 2;
                if (total(mid) <= room)
                    low = mid;
                else
                    high = mid - 1;
            }
            for (size_t i = 0; i < wanted.size(); ++i)
                wanted[i] = qMax(qMin(wanted[i], low), MinimumWidth(columns[i]));
        }
    }
    // setColumnWidth raises sectionResized, and the flag keeps SectionResized from taking these
    // changes for the user's.
    fitting_ = true;
    for (size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(columns[i], wanted[i]);
    fitting_ = false;
    // The last visible column takes what is left (the header stretches it).
}

void DataGrid::SectionResized(int column, int newSize)
{
    if (fitting_ || !titleDragged_)
        return;
    // From here on FitColumns leaves the widths alone, even when the window is resized.
    widthsByUser_ = true;
    // A column with a minimum of 40 dragged to 25 is put back to 40. The flag makes the signal
    // from this correction pass unnoticed.
    if (newSize < MinimumWidth(column)) {
        fitting_ = true;
        setColumnWidth(column, MinimumWidth(column));
        fitting_ = false;
    }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        // A double-click on a title's edge fits that column to its content, which counts as the
        // user's choice too.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            titleDragged_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            titleDragged_ = false;
    }
    // The filter only observes; the header must still get the event to sort and resize.
    return QTableView::eventFilter(watched, event);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    FitColumns();
}

int DataGrid::RecNoOfRow(int row) const
{
    const QModelIndex source = proxy_->mapToSource(proxy_->index(row, 0));
    // Record numbers start at 1 and rows at 0, so 0 is free to mean no record. If sorting puts
    // record 3 on top, row 0 gives 3 and RowOfRecNo(3) gives 0.
    return source.isValid() ? source.row() + 1 : 0;
}

int DataGrid::RowOfRecNo(int recNo) const
{
    const QModelIndex view = proxy_->mapFromSource(model_->index(recNo - 1, 0));
    // A number outside the records, 0 included, has no model index and comes back as -1.
    return view.isValid() ? view.row() : -1;
}

std::vector<int> DataGrid::RecNosInViewOrder() const
{
    std::vector<int> result;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        result.push_back(RecNoOfRow(row));
    return result;
}

// Takes the grid to the query's current record, the opposite direction of currentChanged. The
// cells are announced as changed first, so values altered in the query show up even when the
// record has not moved.
void DataGrid::SyncWithDataSet()
{
    model_->RowsChanged();
    if (!open_ || query_->IsEmpty())
        return;
    const int row = RowOfRecNo(query_->RecNo());
    if (row < 0)
        return;
    // The user's column is kept when it is visible. Otherwise the first visible one is taken,
    // because a current cell in a hidden column could not be seen.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < ColumnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    // setCurrentIndex calls currentChanged, which would treat the move as the user's and act on
    // the query in turn.
    syncing_ = true;
    setCurrentIndex(proxy_->index(row, column));
    syncing_ = false;
    const int old = indicatorRow_;
    indicatorRow_ = query_->RecNo() - 1;
    model_->IndicatorMoved(old, indicatorRow_);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by SyncWithDataSet and the loss of the current cell on a reset are not the user's
    // and leave the query alone.
    if (syncing_ || !open_ || !current.isValid())
        return;
    const int recNo = RecNoOfRow(current.row());
    // Moving between columns of one row ends here, so a pending edit of that record stays open.
    if (recNo <= 0 || recNo == query_->RecNo())
        return;
    // Moving to another record ends a pending edit of the current one, as a data grid does.
    if (query_->State() == db::DataSetState::Edit)
        query_->Post();
    query_->SetRecNo(recNo);
    const int old = indicatorRow_;
    // Kept as a record row, not a view row, so the marker follows its record when the rows are
    // sorted.
    indicatorRow_ = recNo - 1;
    model_->IndicatorMoved(old, indicatorRow_);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The base class goes first, so its own handling of the click is finished when the handler
    // runs. No cell is asked for: a double-click below the last row fires it too.
    Fire(OnDblClick, this);
}

} // namespace toolkit
