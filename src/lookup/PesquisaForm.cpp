#include "lookup/PesquisaForm.h"

#include "db/Query.h"
#include "toolkit/gui/Application.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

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
    if (!keys_)
        keys_ = new toolkit::MenuKeyRouter(this);
}

void TPesquisaForm::SetModalResult(toolkit::ModalResult result)
{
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
    modalResult_ = toolkit::ModalResult::None;
    exec();
    return modalResult_;
}

void TPesquisaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        toolkit::Fire(OnShow, this);
}

QFrame* TPesquisaForm::CriaBarra(const char* panelName, const char* barName, int height, QFrame** bar)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QLatin1String(panelName));
    panel->setFixedHeight(height);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    auto* row = new QFrame(panel);
    row->setObjectName(QLatin1String(barName));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(0, (height - 26) / 2, 0, 0);
    outer->addWidget(row, 0, Qt::AlignTop);
    outer->addStretch();
    *bar = row;
    return panel;
}

TSpeedButton* TPesquisaForm::BotaoBarra(QWidget* bar, const char* name, const QString& caption, const QString& hint,
                                        int width)
{
    auto* button = TSpeedButton::ToolBarButton(bar, name, caption, hint, QIcon(), 0, QSize(width, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->layout()->addWidget(button);
    return button;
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
    if (RadioMaiuscula && RadioMaiuscula->isChecked())
        return RegraCaixa::Maiusculas;
    if (RadioMinuscula && RadioMinuscula->isChecked())
        return RegraCaixa::Minusculas;
    return RegraCaixa::Identico;
}

void TPesquisaForm::AplicaPalavra()
{
    AplicaFiltro(Query->SQL(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(),
                 ComboBox2->currentIndex() < 0 ? QString() : ComboBox2->currentText(), Word_Search->text(), Regra());
}

void SelecionaItem(QComboBox* lista, int index)
{
    lista->setCurrentIndex(index >= 0 && index < lista->count() ? index : -1);
}

void RemoveItem(QComboBox* lista, int index)
{
    if (index < 0 || index >= lista->count())
        return;
    const int selected = lista->currentIndex();
    lista->removeItem(index);
    if (selected == index)
        lista->setCurrentIndex(-1);
    else if (selected > index)
        lista->setCurrentIndex(selected - 1);
}
