// A small customer table on a database file, reached as Data_Base; driving a modal lookup window
// with real key and mouse events; the errors that reach the application's handler.
#pragma once

#include "common/TestSupport.h"
#include "db/Database.h"
#include "db/sqlite/SqliteDriver.h"
#include "toolkit/Exceptions.h"
#include "gui/Application.h"
#include "gui/DataGrid.h"
#include "gui/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Readable failures: texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace lookuptest {

// CODIGO, NOME, CIDADE, ATIVO
inline const char* const kClientes[] = {
    "INSERT INTO CLIENTE VALUES (1, 'São João Ltda', 'Porto Alegre', 1)",
    "INSERT INTO CLIENTE VALUES (2, 'Sul Peças', 'Caxias do Sul', 1)",
    "INSERT INTO CLIENTE VALUES (3, 'Norte Comércio', 'Manaus', 0)",
    "INSERT INTO CLIENTE VALUES (4, 'D''Ávila & Filhos', 'Curitiba', 1)",
    "INSERT INTO CLIENTE VALUES (5, '50% Desconto', NULL, 1)",
    "INSERT INTO CLIENTE VALUES (6, 'sul minúsculo', 'Pelotas', 0)",
};

// The caller's statement: quoted result names with blanks and accents.
inline const QString kSqlClientes =
    QStringLiteral("SELECT CODIGO \"Código\", NOME \"Razão Social\", CIDADE \"Cidade\" FROM CLIENTE");

class LookupDatabase {
public:
    LookupDatabase()
    {
        connection_ = db::sqlite::Open(dir_.Path(QStringLiteral("pesquisa.db")));
        Run("CREATE TABLE CLIENTE (CODIGO NUMBER(4), NOME VARCHAR2(40), CIDADE VARCHAR2(30), ATIVO NUMBER(1))");
        for (const char* insert : kClientes)
            Run(insert);
        database_.SetHandle(connection_.get());
        previousHandler_ = toolkit::Application::Instance().OnException;
        toolkit::Application::Instance().OnException = [this](QObject*, const std::exception& e) {
            errors << toolkit::ExceptionMessage(e);
        };
    }
    ~LookupDatabase()
    {
        toolkit::Application::Instance().OnException = previousHandler_;
        database_.SetHandle(nullptr);
    }

    db::ResultSet Run(const QString& sql) { return connection_->Execute(sql, {}); }
    db::ResultSet Run(const char* sql) { return Run(QString::fromUtf8(sql)); }

    QStringList errors;  // messages that reached the application's exception handler
    toolkit::DialogRecorder messages;  // message boxes are recorded, never shown

private:
    testsupport::TempDir dir_;
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    db::Database database_{QStringLiteral("Data_Base")};
    toolkit::ExceptionHandler previousHandler_;
};

// Runs `steps` once `window` is shown and active, from inside its modal loop. A window that the
// steps leave open is closed afterwards, and the test fails.
inline void WhileOpen(QWidget* window, std::function<void()> steps)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [window, steps = std::move(steps), poll](int tries) {
        if (window->isVisible() && window->isActiveWindow()) {
            steps();
            if (window->isVisible()) {
                ADD_FAILURE() << "the window is still open after the steps";
                window->close();
            }
            return;
        }
        if (tries > 0) {
            QTimer::singleShot(10, [poll, tries] { (*poll)(tries - 1); });
            return;
        }
        ADD_FAILURE() << "the window never became active";
        // A window that closed while it was being shown leaves its modal loop running for ever;
        // showing it again and closing it ends the loop.
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->setVisible(true);
            dialog->reject();
        }
    };
    QTimer::singleShot(0, [poll] { (*poll)(300); });
}

// A key pressed where the focus is, as the user presses it.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

inline void Type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(focus, c.toLatin1());
        } else {
            // A letter beyond ASCII: Qt's key code of a Latin-1 letter is its capital's code.
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, focus, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus, key, QString(c), Qt::NoModifier);
        }
    }
}

// The texts of one column of a grid, top to bottom.
inline QStringList Column(const QAbstractItemView* grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, column)).toString();
    return texts;
}

inline void ClickTitle(QTableView* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
}

inline void DoubleClickRow(QTableView* grid, int row, int column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
// On the indicator: the caption may end before the button's middle.
inline void ClickRadio(QWidget* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2)); }

// Saves a picture of the window where VORTA_SHOT_DIR points (for looking at under a display).
inline void Screenshot(QWidget* window, const QString& name)
{
    const QByteArray dir = qgetenv("VORTA_SHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace lookuptest
