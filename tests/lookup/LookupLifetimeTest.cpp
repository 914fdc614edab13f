// The lookup windows are created once, hidden, when the module starts and freed by LibExit.
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "module/ModuleLifetime.h"
#include "gui/Dialogs.h"

#include <gtest/gtest.h>

#include <QPointer>

TEST(LookupLifetime, CreatedHiddenAtStartAndFreedByLibExit)
{
    toolkit::DialogRecorder messages;  // whatever the data module has to say without settings
    IniciaModulo();
    struct Release {
        ~Release() { FinalizaModulo(); }
    } release;
    const QPointer<QWidget> windows[] = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report};
    for (const auto& window : windows) {
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
    }
    FinalizaModulo();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    for (const auto& window : windows)
        EXPECT_TRUE(window.isNull());
}
