#include "errors/U_Erro.h"

#include "db/Query.h"
#include "sql/ModuleSql.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <memory>

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBand(0, 51, 153);

// White field, a blue band along the left edge carrying the product name, a thin blue frame.
QPixmap Background()
{
    QPixmap picture(479, 209);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect band(0, 0, 140, picture.height());
    QLinearGradient shade(band.topLeft(), band.topRight());
    shade.setColorAt(0, kBand.darker(130));
    shade.setColorAt(1, kBand);
    painter.fillRect(band, shade);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(0, 0, 0, -20), Qt::AlignCenter, QStringLiteral("VORTA"));
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.drawLine(24, 122, band.width() - 24, 122);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kBand, 1));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

// A white exclamation mark on a dark blue disc, on a transparent ground.
QPixmap Exclamation()
{
    QPixmap picture(48, 49);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(QPointF(18, 16), 34);
    disc.setColorAt(0, QColor(40, 80, 170));
    disc.setColorAt(1, QColor(0, 20, 90));
    painter.setBrush(disc);
    painter.setPen(QPen(QColor(0, 10, 60), 1));
    painter.drawEllipse(QRectF(1.5, 2, 45, 45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath stroke;
    stroke.moveTo(20, 10);
    stroke.lineTo(28, 10);
    stroke.lineTo(26.5, 31);
    stroke.lineTo(21.5, 31);
    stroke.closeSubpath();
    painter.drawPath(stroke);
    painter.drawEllipse(QRectF(20.5, 34, 7, 7));
    return picture;
}

// Runs one block through a query made for it.
void ExecutaBloco(const QString& block)
{
    db::Query query(QStringLiteral("Data_Base"));
    query.SQL().Add(block);
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(FormFont());
    setFixedSize(479, 208);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(Background());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(Exclamation());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFont(FormFont());
    Memo1->document()->setDocumentMargin(1);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, Qt::white);
    memoPalette.setColor(QPalette::Text, kNavy);
    Memo1->setPalette(memoPalette);

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFont(FormFont(11, true));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    buttonPalette.setColor(QPalette::Button, Qt::white);
    SpeedButton1->setPalette(buttonPalette);
    SpeedButton1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };

    PopupMenu1 = new QMenu(Memo1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    // By keys too: Ctrl+C of the memo copies what is selected in it, so this one takes Shift.
    Copiarinformaestcnicas1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    Copiarinformaestcnicas1->setShortcutContext(Qt::WindowShortcut);
    addAction(Copiarinformaestcnicas1);
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Either Enter key; the menu names the first.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    // The shortcut works while the memo has the focus, whether the menu is open or not.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { toolkit::Application::Dispatch([this](QObject* s) { Copiarinformaestcnicas1Click(s); },
                                                    Copiarinformaestcnicas1); });
    connect(Fechar1, &QAction::triggered, this,
            [this] { toolkit::Application::Dispatch([this](QObject* s) { SpeedButton1Click(s); }, Fechar1); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(Memo1->viewport()->mapToGlobal(pos)); });

    SetTexto(QString());
    linhas_ = QStringList{QString()};
}

TF_Erro::~TF_Erro()
{
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !parentWidget()) {
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    Memo1->setFocus();
}

void TF_Erro::SetTexto(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // As a list of lines takes a text: a final line break ends the last line, it adds none.
    if (normalised.endsWith(QLatin1Char('\n')))
        normalised.chop(1);
    linhas_ = text.isEmpty() ? QStringList() : normalised.split(QLatin1Char('\n'));
    Memo1->setPlainText(linhas_.join(QLatin1Char('\n')));
}

QString TF_Erro::InformacoesTecnicas() const
{
    QString memo;
    for (const QString& line : linhas_)
        memo += line + QLatin1String("\r\n");
    const QStringList items{QStringLiteral("****** Mensagem Exibida ******"), memo, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& item : items)
        text += item + QLatin1String("\r\n");
    return text;
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString message = toolkit::ExceptionMessage(E);
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        MostraInconsistencias();
        return;
    }
    if (isVisible()) {
        // An error raised while this window is up (from its own modal loop) must not overwrite
        // the one the user is reading; it gets the plain error box.
        toolkit::Application::Instance().ShowException(E);
        return;
    }
    sMensagemTecnica = message;
    QString shown;
    try {
        auto query = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
        query->SQL().SetText(module_sql::Text(module_sql::MensagemErro()));
        query->ParamByName(QStringLiteral("1")).SetAsString(message);
        query->Open();
        shown = query->FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception& failure) {
        // No translation to be had (a lost connection, a broken session): the raw message is
        // what the user sees, so that the error is not lost.
        qWarning("Error message not translated: %s", qPrintable(toolkit::ExceptionMessage(failure)));
        shown = message;
    }
    SetTexto(shown);
    exec();
}

void TF_Erro::MostraInconsistencias()
{
    ExecutaBloco(module_sql::Text(module_sql::GravaInconsistencia()));
    // The window of this run, whatever another run nested in its modal loop does to the global.
    TF_ProcessarContabilizacaoInconsistencia* window = nullptr;
    std::exception_ptr failure;
    try {
        window = new TF_ProcessarContabilizacaoInconsistencia;
        F_ProcessarContabilizacaoInconsistencia = window;
        window->Q_Inconsistencia->Close();
        window->Q_Inconsistencia->Open();
        if (!window->Q_Inconsistencia->IsEmpty())
            window->exec();
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above: the window goes and the recorded inconsistencies are cleared.
    toolkit::Application::Release(window);
    ExecutaBloco(module_sql::Text(module_sql::ZeraInconsistencia()));
    if (failure)
        std::rethrow_exception(failure);
}
