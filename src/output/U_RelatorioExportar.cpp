/*
 * Builds the export dialog on top of the consultation window and hands the saving to one of two
 * exporters. The constructor lays out the fields and wires the handlers, then FormCreate makes the
 * hidden report window F_Print_Form5, which does the writing and which FormDestroy deletes.
 * Browsing only fills in the path; B_LocalizaClick checks it and picks the exporter by the
 * position in the format list. Q_Registro and ppRelatorio start as null, so they have to be set
 * before a save.
 */
#include "output/U_RelatorioExportar.h"

#include "output/C_Print_Form5.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    // Alt+S saves: the window is left with Esc, so "Sair" gives its letter to "Salvar".
    B_Sair->setText(QStringLiteral("Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela (Esc)"));
    B_Localiza->setIcon(Glyph(GlyphKind::Save, 12));
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    // The right argument is the edge where the caption ends: 24 + 45 and 23 + 46 both give 69, six
    // pixels short of the fields at 75. A caption 40 wide therefore starts at 29. adjustSize has
    // to come first, because the move reads the width.
    auto label = [this](const char* name, const QString& text, int right, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->adjustSize();
        l->move(right - l->width(), top);  // right-aligned, as the fields' captions stand
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Formato"), 24 + 45, 78);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order counts: DefaultSuffix and B_LocalizaClick go by position, 0 for Excel and 1 for
    // PDF, not by the text.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    Label11 = label("Label11", QStringLiteral("Caminho"), 23 + 46, 108);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);
    b_arquivo = new TSpeedButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(Glyph(GlyphKind::Folder, 16));
    b_arquivo->setIconSize(QSize(16, 16));
    b_arquivo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_arquivo->setGeometry(412, 103, 20, 22);
    b_arquivo->setToolTip(QStringLiteral("Procurar o arquivo (F3)"));
    b_arquivo->OnClick = [this](QObject* sender) { b_arquivoClick(sender); };
    // The browse button takes no focus: F3 in the path browses, as F3 looks up in other fields.
    auto* procurar = new QAction(caminho);
    procurar->setObjectName(QStringLiteral("Procurar1"));
    procurar->setShortcut(QKeySequence(Qt::Key_F3));
    // With the widget context F3 works only while the path itself has the focus. The addAction
    // below ties the shortcut to the field; being its child is not enough.
    procurar->setShortcutContext(Qt::WidgetShortcut);
    caminho->addAction(procurar);
    connect(procurar, &QAction::triggered, this, [this] { toolkit::Fire(b_arquivo->OnClick, b_arquivo); });
    setTabOrder(cxComboFormaExportar, caminho);
    Label1->setBuddy(cxComboFormaExportar);
    Label11->setBuddy(caminho);

    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    FormCreate(this);
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    FormDestroy(this);
}

void TF_RelatorioExportar::FormCreate(QObject* Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    // Made without a parent, so Qt does not delete it with the dialog; FormDestroy has to.
    F_Print_Form5 = new TF_Print_Form5;
    F_Print_Form5->FormCreate(F_Print_Form5);
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormKeyPress(QObject* Sender, QChar& Key)
{
    // Enter in the path saves: it is the last field, and saving is what the path is typed for.
    if (Key == QChar(13) && caminho->hasFocus()) {
        // Key is a reference, so the caller sees the emptied character instead of Enter once this
        // returns.
        Key = QChar();
        toolkit::Fire(B_Localiza->OnClick, B_Localiza);
        return;
    }
    TF_Consult_Form5::FormKeyPress(Sender, Key);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    delete F_Print_Form5;  // clears the unit variable
}

QString TF_RelatorioExportar::DefaultSuffix() const
{
    return cxComboFormaExportar->currentIndex() == 1 ? QStringLiteral("pdf") : QStringLiteral("xlsx");
}

// The test ignores case and looks at the end only: "saldo" becomes "saldo.pdf", "saldo.PDF" stays,
// and "saldo.xlsx" becomes "saldo.xlsx.pdf".
QString TF_RelatorioExportar::CaminhoPdf(const QString& caminho)
{
    return caminho.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? caminho : caminho + QStringLiteral(".pdf");
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own dialog, so that it behaves alike on every desktop (and tests can answer it).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(DefaultSuffix());
    SaveDialog1 = &dialog;
    // Declared after the dialog, so it runs before the dialog is destroyed: SaveDialog1 never
    // points to a dead object, whichever way the method ends.
    const auto gone = qScopeGuard([this] { SaveDialog1 = nullptr; });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        caminho->setText(dialog.selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        toolkit::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                            toolkit::MsgDlgType::Information, toolkit::MsgDlgButtons(toolkit::MsgDlgBtn::OK));
        caminho->setFocus();
        return;
    }
    // The path keeps the focus afterwards, also when the export fails, for the next try or Esc.
    const auto refocus = qScopeGuard([this] { caminho->setFocus(Qt::OtherFocusReason); });
    // The two exports start from different sources: PDF prints the report, Excel reads the query.
    // Only the PDF path is completed here; the Excel one is passed on as typed.
    if (cxComboFormaExportar->currentIndex() != 0)
        F_Print_Form5->exportar_pdf(ppRelatorio, CaminhoPdf(caminho->text()));
    else
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
}
