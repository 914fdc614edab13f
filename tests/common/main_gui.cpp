// Test entry point for widget tests: an offscreen QApplication unless a display is asked for.
#include "gui/Desktop.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A test starts no program of the machine for the user (its spreadsheet program, say): one
    // that would fails, and a test that means to start one puts a starter of its own.
    toolkit::SetProgramStarter([](const QString& program, const QStringList& arguments) {
        ADD_FAILURE() << "the test would start " << program.toStdString() << " "
                      << arguments.join(QLatin1Char(' ')).toStdString();
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
