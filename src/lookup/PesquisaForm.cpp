/*
 * Builds the common parts of a lookup window, runs it modally and keeps track of how it ended. The
 * layout and key helpers work on members set by earlier ones: Dispoe places the Panel1 that
 * CriaPainelPesquisa made, and BotaoBarra needs the row layout that CriaBarra installs. For the
 * data, MontaSql first writes the statement with its marker lines, and AplicaPalavra then rewrites
 * the filter between them from the search controls. Every ending goes through done, which stores
 * the result that ExecutaModal returns.
 */
#include "lookup/PesquisaForm.h"

#include "db/Query.h"
#include "gui/Application.h"
#include "ui/ToolBar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TPesquisaForm::TPesquisaForm(QWidget* parent)
    : QDialog(parent), Query(std::make_unique<db::Query>(QStringLiteral("Data_Base")))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont(11));
}

TPesquisaForm::~TPesquisaForm()
{
    // The grid that shows the rows is still there while the query closes.
    Query->Close();
}

void TPesquisaForm::RoteiaTeclas()
{
    // One router per window is enough, since keyDown_ is looked up at each key press; handlers
    // added later by AoTeclar are found without creating another.
    if (keys_)
        return;
    keys_ = new toolkit::MenuKeyRouter(this);
    keys_->OnUnhandledKey = [this](QWidget* control, QKeyCombination key) {
        const auto handler = keyDown_.find(control);
        if (handler == keyDown_.end())
            return false;
        int k = key.key();
        handler->second(k, key.keyboardModifiers());
        // The handler gets k by reference and sets it to 0 when it used the key, so true here
        // reports the key as consumed. A control without a handler answers false above.
        return k == 0;
    };
}

void TPesquisaForm::AoTeclar(QWidget* controle, KeyDown handler)
{
    RoteiaTeclas();
    // A second call for the same control replaces its handler, as the map holds one per widget.
    keyDown_[controle] = std::move(handler);
}

void TPesquisaForm::SetModalResult(toolkit::ModalResult result)
{
    // None is only stored and leaves the window open. Other results go through the virtual done,
    // so an override in a derived window sees button endings as well as Esc and the close box.
    modalResult_ = result;
    if (result != toolkit::ModalResult::None)
        done(int(result));
}

void TPesquisaForm::done(int result)
{
    // The close box and reject() end the window as Cancel does.
    modalResult_ = result == 0 ? toolkit::ModalResult::Cancel : toolkit::ModalResult(result);
    QDialog::done(result);
}

toolkit::ModalResult TPesquisaForm::ExecutaModal()
{
    // The window object can be shown repeatedly; resetting here keeps the result of the previous
    // run from being read while the new one is open.
    modalResult_ = toolkit::ModalResult::None;
    exec();
    return modalResult_;
}

void TPesquisaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps OnShow from running again while the window is already in use.
    if (!event->spontaneous())
        toolkit::Fire(OnShow, this);
}

QFrame* TPesquisaForm::CriaBarra(const char* panelName, const char* barName, int height, QFrame** bar)
{
    QFrame* panel = WhitePanel(this, panelName);
    panel->setFixedHeight(height);
    auto* row = new QFrame(panel);
    row->setObjectName(QLatin1String(barName));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto* outer = new QHBoxLayout(panel);
    // Centres the 26 pixel high buttons: a height of 37 gives (37 - 26) / 2 = 5 pixels above them,
    // by integer division.
    outer->setContentsMargins(0, (height - 26) / 2, 0, 0);
    outer->addWidget(row, 0, Qt::AlignTop);
    outer->addStretch();
    *bar = row;
    return panel;
}

QFrame* TPesquisaForm::CriaBarraOkCancela(const char* barName, int okWidth, int cancelaWidth, QFrame** bar)
{
    QFrame* panel = CriaBarra("Panel_ToolBar", barName, 37, bar);
    B_OK = BotaoBarra(*bar, "B_OK", QStringLiteral("&OK"), QString(), okWidth);
    B_Cancela = BotaoBarra(*bar, "B_Cancela", QStringLiteral("&Cancela"), QString(), cancelaWidth);
    return panel;
}

void TPesquisaForm::CriaPainelPesquisa(int altura)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(altura);
    Panel1->setFrameShape(QFrame::StyledPanel);
}

void TPesquisaForm::Dispoe(QWidget* barra, QWidget* grade, QWidget* rodape)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    // Panel1 must exist by now, so CriaPainelPesquisa has to run before this method.
    layout->addWidget(Panel1);
    layout->addWidget(grade, 1);
    if (rodape)
        layout->addWidget(rodape);
}

void TPesquisaForm::OrdemTab(std::initializer_list<QWidget*> controles)
{
    QWidget* anterior = nullptr;
    for (QWidget* controle : controles) {
        if (anterior)
            setTabOrder(anterior, controle);
        anterior = controle;
    }
}

QAction* TPesquisaForm::CriaMenus(QWidget* grade, QWidget* alvoLocalizar, const QString& pesquisar,
                                                  toolkit::Event aoPesquisar, toolkit::Event aoOk,
                                                  toolkit::Event aoCancela, const char* nomeLocalizar,
                                                  const QString& localizar, toolkit::Event aoLocalizar)
{
    PopupMenu1 = new toolkit::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->AddItem("Pesquisar1", pesquisar, QKeySequence(Qt::Key_F3), std::move(aoPesquisar));
    N1 = PopupMenu1->AddSeparator("N1");
    OK1 = PopupMenu1->AddItem("OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return), std::move(aoOk));
    Cancela1 = PopupMenu1->AddItem("Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape),
                                   std::move(aoCancela));
    PopupMenu2 = new toolkit::PopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter is bound in both menus. The control that has the focus decides: on alvoLocalizar it
    // runs this entry, on the grid it runs OK1.
    QAction* entry = PopupMenu2->AddItem(nomeLocalizar, localizar, QKeySequence(Qt::Key_Return), std::move(aoLocalizar));
    toolkit::SetPopupMenu(this, PopupMenu1);
    toolkit::SetPopupMenu(grade, PopupMenu1);
    toolkit::SetPopupMenu(alvoLocalizar, PopupMenu2);
    return entry;
}

void TPesquisaForm::MontaSql(const QString& abertura, const QString& sql, const QString& fechamento)
{
    // The query is closed before its text changes, so the open rows never belong to a different
    // statement than the one held in SQL().
    Query->Close();
    db::SqlLines& lines = Query->SQL();
    lines.Clear();
    lines.Add(abertura);
    lines.Add(sql);
    lines.Add(fechamento);
    // The two markers stand on lines of their own, after the closing text of the inline view.
    // AplicaFiltro finds them there and replaces what lies between them; at first nothing does, so
    // the rows are unfiltered.
    lines.Add(kClausulaWhere);
    lines.Add(kClausulaOrderBy);
}

TSpeedButton* TPesquisaForm::BotaoBarra(QWidget* bar, const char* name, const QString& caption, const QString& hint,
                                        int width)
{
    auto* button = TSpeedButton::ToolBarButton(bar, name, caption, hint, QIcon(), 0, QSize(width, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The bar must already have a layout, as the row made by CriaBarra does; a bare widget would
    // give a null pointer here.
    bar->layout()->addWidget(button);
    return button;
}

void TPesquisaForm::SeparadorBarra(QFrame* bar, const char* name)
{
    auto* separator = new QFrame(bar);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedSize(8, 26);
    bar->layout()->addWidget(separator);
}

QRadioButton* TPesquisaForm::BotaoRegra(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setFont(FormFont(10, true));
    return radio;
}

QComboBox* TPesquisaForm::Lista(QWidget* parent, const char* name, int width, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    list->setFixedWidth(width);
    list->addItems(items);
    list->setMaxVisibleItems(12);
    return list;
}

RegraCaixa TPesquisaForm::Regra() const
{
    // The radio buttons stay null in a window without a case rule, hence the pointer tests. With
    // none of them, or neither of these two checked, the word is compared as typed.
    if (RadioMaiuscula && RadioMaiuscula->isChecked())
        return RegraCaixa::Maiusculas;
    if (RadioMinuscula && RadioMinuscula->isChecked())
        return RegraCaixa::Minusculas;
    return RegraCaixa::Identico;
}

void TPesquisaForm::AplicaPalavra()
{
    // An index of -1 means nothing is selected, which is passed on as an empty text. Both lists
    // and Word_Search must exist before this is called.
    AplicaFiltro(Query->SQL(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(),
                 ComboBox2->currentIndex() < 0 ? QString() : ComboBox2->currentText(), Word_Search->text(), Regra());
}

void SelecionaItem(QComboBox* lista, int index)
{
    // With three entries, 0 to 2 select and both 3 and -1 clear the selection, so callers can pass
    // a computed index without checking it first.
    lista->setCurrentIndex(index >= 0 && index < lista->count() ? index : -1);
}

void RemoveItem(QComboBox* lista, int index)
{
    if (index < 0 || index >= lista->count())
        return;
    // Read before the removal, because QComboBox moves the selection by itself when its current
    // entry goes. Afterwards the old index is corrected: with entry 3 selected, removing entry 1
    // selects 2, removing 3 selects nothing, and removing 5 changes nothing.
    const int selected = lista->currentIndex();
    lista->removeItem(index);
    if (selected == index)
        lista->setCurrentIndex(-1);
    else if (selected > index)
        lista->setCurrentIndex(selected - 1);
}
